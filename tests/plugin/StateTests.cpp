/*
 * Tests saving and restoring the processor's state blob. They cover the byte layout and XML shape
 * of a fresh save, round trips of both A/B slots and undo, how the program is chosen from the root
 * attribute and the tree selection, older bare parameter trees, and repair or rejection of damaged
 * input. The helpers turn a saved blob into XML, let a test edit it and wrap it again with JUCE's
 * binary header, so each test crafts its own input. Rejected blobs must leave the saved state and
 * undo history unchanged; accepted ones must end with every parameter in range, the program inside
 * the table and the slot 0 or 1.
 */
#include "PresetTestSupport.h"
#include "plugin/PresetSelection.h"

#include <chrono>
#include <cmath>

namespace
{
// copyXmlToBinary puts the four-byte magic and four-byte length that the shape test checks in
// front of the XML text, and ends it with a zero byte.
juce::MemoryBlock wrap (const juce::XmlElement& xml)
{
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (xml, blob);
    return blob;
}

/** A saved state of `processor`, edited before it is wrapped again. */
template <typename Edit>
juce::MemoryBlock editedState (VelmorVerbAudioProcessor& processor, Edit&& edit)
{
    // Saves processor, parses the blob, lets the edit change the tree and wraps it again;
    // processor itself is not restored from the result.
    auto xml = stateXml (saveState (processor));
    edit (*xml);
    return wrap (*xml);
}

/** Every parameter finite and inside its range, in normalised and in its own units. */
void expectAllInRange (VelmorVerbAudioProcessor& processor, const juce::String& context)
{
    for (auto* p : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        const auto normalised = p->getValue();
        const auto& range = ranged->getNormalisableRange();
        // Both the normalised value and the raw atomic value are checked; a NaN fails either
        // comparison, so a non-finite value cannot pass as in range.
        const auto raw = processor.parameters.getRawParameterValue (ranged->getParameterID())->load();
        ASSERT_TRUE (normalised >= 0.0f && normalised <= 1.0f) << ranged->getParameterID() << " " << context;
        ASSERT_TRUE (raw >= range.start && raw <= range.end) << ranged->getParameterID() << " = " << raw << " " << context;
    }
}

// Counts program-change notices and non-parameter state notices separately; plain parameter
// changes are ignored, so tests see only those two kinds of report.
struct ChangeCounter : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        programChanges += details.programChanged ? 1 : 0;
        otherChanges += details.nonParameterStateChanged ? 1 : 0;
    }

    int programChanges = 0;
    int otherChanges = 0;
};
} // namespace

TEST (PluginState, AFreshInstanceSavesTheDocumentedShape)
{
    VelmorVerbAudioProcessor processor;
    const auto blob = saveState (processor);

    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());
    // More than 9 bytes means 4 of magic, 4 of length, the terminating zero and at least one
    // character of XML.
    ASSERT_GT (blob.getSize(), 9u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    // The length field counts only the text: a 509-byte blob must claim 500, leaving out the 8
    // header bytes and the final zero.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) blob.getSize() - 9);
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);

    const auto xml = stateXml (blob);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "VelmorState");
    // Attribute order is checked too because it fixes the saved bytes: currentProgram then abSlot
    // on the root, presetUser then presetProgram on PARAMS.
    EXPECT_EQ (xml->getAttributeName (0), "currentProgram");
    EXPECT_EQ (xml->getAttributeName (1), "abSlot");
    EXPECT_EQ (xml->getIntAttribute ("currentProgram", -1), 0);
    EXPECT_EQ (xml->getIntAttribute ("abSlot", -1), 0);
    ASSERT_EQ (xml->getNumChildElements(), 2);

    const auto* params = xml->getChildElement (0);
    EXPECT_EQ (params->getTagName(), "PARAMS");
    EXPECT_EQ (params->getAttributeName (0), "presetUser");
    EXPECT_EQ (params->getAttributeName (1), "presetProgram");
    EXPECT_EQ (params->getStringAttribute ("presetUser", "missing"), "");
    EXPECT_EQ (params->getIntAttribute ("presetProgram", -1), 0);
    EXPECT_EQ (params->getNumChildElements(), 9);

    const auto* box = xml->getChildElement (1);
    EXPECT_EQ (box->getTagName(), "ABInactive");
    ASSERT_EQ (box->getNumChildElements(), 1);
    // With false as the second argument, attribute order must match as well; a fresh instance's
    // inactive slot holds the same tree as the live one.
    EXPECT_TRUE (box->getChildElement (0)->isEquivalentTo (params, false));
}

TEST (PluginState, RoundTripRestoresValuesBothSlotsAndClearsUndo)
{
    VelmorVerbAudioProcessor source;
    // Slot A gets program 9, then toggleAB makes B live, so the three edits go to B and live holds
    // B's values.
    source.setCurrentProgram (9);
    source.toggleAB();
    setParameter (source, "type", 2.0f);
    setParameter (source, "decay", 4.2f);
    setParameter (source, "lowcut", 333.0f);
    const auto live = allValues (source);

    VelmorVerbAudioProcessor restored;
    restored.setCurrentProgram (3);
    // Choosing program 3 leaves an undo step, so the check after the restore shows that the
    // restore cleared the history.
    ASSERT_TRUE (restored.undoManager.canUndo());
    restoreState (restored, saveState (source));

    const auto values = allValues (restored);
    for (size_t i = 0; i < live.size(); ++i)
        EXPECT_NEAR (values[i], live[i], 1.0e-4f) << ParamIDs::all[i].toString();
    EXPECT_EQ (restored.abCompare.activeSlot.load(), 1);
    EXPECT_FALSE (restored.undoManager.canUndo());
    EXPECT_EQ (restored.getCurrentProgram(), 0); // B never left "Init"

    restored.toggleAB(); // slot A: "Big Hall"
    // Slot A was never edited, so it keeps program 9's values and index.
    EXPECT_NEAR (valueOf (restored, "size"), 85.0f, 1.0e-4f);
    EXPECT_NEAR (valueOf (restored, "decay"), 4.0f, 1.0e-4f);
    EXPECT_EQ (restored.getCurrentProgram(), 9);
}

TEST (PluginState, TheTreeSelectionDecidesTheProgramAndItStaysInsideTheTable)
{
    struct Case
    {
        int rootProgram;
        std::optional<int> treeProgram;
        int expected;
    };
    // Traced: {40, -1} keeps the root's 40 and limits it to 11; {5, 40} ignores the out-of-table
    // selection and uses 5; {-7, -2} limits -7 to 0; {7, 2} lets the tree's 2 win over the root's
    // 7.
    const Case cases[] = {
        {40, -1, 11},         // a user preset: the root's index counts, limited to the table
        {5, 40, 5},           // a selection beyond the table never becomes the host's program
        {3, std::nullopt, 3}, // no selection: the root's index, written into the tree
        {-7, -2, 0},
        {7, 2, 2},
    };

    for (const auto& c : cases)
    {
        VelmorVerbAudioProcessor processor;
        restoreState (processor, editedState (processor, [&] (juce::XmlElement& xml)
                                              {
            xml.setAttribute ("currentProgram", c.rootProgram);
            auto* params = xml.getChildByName ("PARAMS");
            // The attribute is removed first so that the nullopt case really restores a tree with
            // no selection.
            params->removeAttribute ("presetProgram");
            if (c.treeProgram.has_value())
                params->setAttribute ("presetProgram", *c.treeProgram); }));

        EXPECT_EQ (processor.getCurrentProgram(), c.expected) << c.rootProgram;
        // Only a missing selection is written from the root's index, so the tree is checked just
        // in that case.
        if (!c.treeProgram.has_value())
        {
            EXPECT_EQ (readPresetSelection (processor.parameters.state).program, c.expected);
        }
    }
}

TEST (PluginState, OlderBareParameterTreesAreAccepted)
{
    for (const char* tag : {"PARAMS", "params"})
    {
        VelmorVerbAudioProcessor processor;
        // Slot B is live before the restore, so the restore must also bring the slot back to 0.
        processor.toggleAB();
        // A bare parameter tree with two of the nine parameters and no root element, slot
        // attribute or inactive slot.
        const juce::String xml = juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><") + tag + "><PARAM id=\"decay\" value=\"6.5\"/><PARAM id=\"type\" value=\"0\"/></" + tag + ">";
        restoreState (processor, wrapXmlText (xml));

        EXPECT_NEAR (valueOf (processor, "decay"), 6.5f, 1.0e-4f) << tag;
        EXPECT_NEAR (valueOf (processor, "type"), 0.0f, 1.0e-4f) << tag;
        // With no root attributes, the program and the selection fall to 0 and slot A becomes
        // live.
        EXPECT_EQ (processor.getCurrentProgram(), 0);
        EXPECT_EQ (readPresetSelection (processor.parameters.state).program, 0);
        EXPECT_EQ (processor.abCompare.activeSlot.load(), 0);

        processor.toggleAB(); // slot B is a copy of the restored settings
        EXPECT_NEAR (valueOf (processor, "decay"), 6.5f, 1.0e-4f) << tag;

        // The next save is in the current format again.
        const auto saved = stateXml (saveState (processor));
        EXPECT_NE (saved->getChildByName ("PARAMS"), nullptr) << tag;
    }
}

TEST (PluginState, RootTagCaseSlotLimitsAndAMissingSecondSlot)
{
    VelmorVerbAudioProcessor source;
    setParameter (source, "mix", 64.0f);

    VelmorVerbAudioProcessor processor;
    restoreState (processor, editedState (source, [] (juce::XmlElement& xml)
                                          {
        // A differently cased root tag is still accepted; slot 5 ends as slot 1, and with
        // ABInactive removed the other slot becomes a copy of the restored settings.
        xml.setTagName ("velmorSTATE");
        xml.setAttribute ("abSlot", 5);
        xml.removeChildElement (xml.getChildByName ("ABInactive"), true); }));

    EXPECT_NEAR (valueOf (processor, "mix"), 64.0f, 1.0e-4f);
    EXPECT_EQ (processor.abCompare.activeSlot.load(), 1);
    processor.toggleAB();
    EXPECT_NEAR (valueOf (processor, "mix"), 64.0f, 1.0e-4f); // the other slot equals the restored settings
}

TEST (PluginState, RestoringTellsTheHostNothingButProgramChangesDo)
{
    VelmorVerbAudioProcessor source;
    source.setCurrentProgram (7);
    const auto blob = saveState (source);

    VelmorVerbAudioProcessor processor;
    ChangeCounter counter;
    processor.addListener (&counter);
    // The restore moves the program to 7 yet sends no program-change notice.
    restoreState (processor, blob);
    EXPECT_EQ (counter.programChanges, 0);
    EXPECT_EQ (processor.getCurrentProgram(), 7);

    processor.setCurrentProgram (2);
    EXPECT_GT (counter.programChanges, 0);
    const auto before = counter.otherChanges;
    // Switching slots is reported as a non-parameter state change.
    processor.toggleAB();
    EXPECT_GT (counter.otherChanges, before);
    processor.removeListener (&counter);
}

TEST (PluginState, UnreadableBlobsChangeNothingAtAll)
{
    VelmorVerbAudioProcessor reference;
    reference.setCurrentProgram (5);
    const auto valid = saveState (reference);
    const auto text = stateXml (valid)->toString();

    // Builds the given magic and length in front of a short root element, so the header checks are
    // tested on their own.
    auto header = [] (juce::uint32 magic, juce::uint32 length)
    {
        juce::MemoryOutputStream out;
        out.writeInt ((int) magic);
        out.writeInt ((int) length);
        out.writeString ("<VelmorState currentProgram=\"3\"/>");
        return out.getMemoryBlock();
    };

    // Half of a valid blob: the header claims more text than follows and the XML is cut
    // mid-element.
    juce::MemoryBlock truncated (valid.getData(), valid.getSize() / 2);
    // Inputs are an empty blob, the header alone, three header faults, a truncated blob,
    // unterminated XML, plain text, a foreign root tag, a recursive entity, 200000 nested
    // elements, and processing instructions placed inside odd markup.
    const juce::MemoryBlock cases[] = {
        {},
        juce::MemoryBlock (valid.getData(), 8),
        header (0x21324357, 40),          // wrong magic
        header (0x21324356, 0),           // zero length
        header (0x21324356, 0x80000000u), // a length that reads as negative
        truncated,
        wrapXmlText ("<VelmorState currentProgram=\"3\"><PARAMS><PARAM id=\"decay\" value=\"9\"/>"), // unterminated
        wrapXmlText ("not xml at all"),
        wrapXmlText ("<Other currentProgram=\"3\"><PARAMS presetProgram=\"4\"/></Other>"),
        wrapXmlText ("<!DOCTYPE x [<!ENTITY a \"&a;&a;\">]><VelmorState currentProgram=\"&a;\"/>"),
        wrapXmlText ("<VelmorState currentProgram=\"3\">" + juce::String::repeatedString ("<PARAMS>", 200000)),
        wrapXmlText ("<VelmorState currentProgram=\"3\"><?x?>text</VelmorState>"),                          // the parser would never return
        wrapXmlText ("<VelmorState currentProgram=\"3\"><PARAMS a\" b=\"x\"/><?x?>text\"/></VelmorState>"), // nor where it carries on after an error
        wrapXmlText ("<VelmorState currentProgram=\"3\"><!--><a b=\"--><?x?>text\"/></VelmorState>"),       // nor where a comment ends later than it seems
    };

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        // Each case starts from a processor with a program, slot B live and an edited decay, so
        // any partial restore would show in the saved state.
        VelmorVerbAudioProcessor processor;
        processor.setCurrentProgram (9);
        processor.toggleAB();
        setParameter (processor, "decay", 12.0f);
        const auto before = saveState (processor);

        processor.setStateInformation (cases[i].getData(), (int) cases[i].getSize());
        EXPECT_EQ (saveState (processor), before) << "case " << i;
        // The undo history survives, so a rejected blob is turned away before anything is cleared.
        EXPECT_TRUE (processor.undoManager.canUndo()) << "case " << i;
    }
}

TEST (PluginState, AClaimedLengthBeyondTheBlobReadsOnlyWhatIsThere)
{
    VelmorVerbAudioProcessor source;
    setParameter (source, "predelay", 123.0f);
    const auto text = stateXml (saveState (source))->toString();

    VelmorVerbAudioProcessor processor;
    // The header claims 300 MiB while the blob holds one small document; the restore must read
    // only the bytes present and still find predelay.
    restoreState (processor, wrapXmlText (text, 300u * 1024u * 1024u));
    EXPECT_NEAR (valueOf (processor, "predelay"), 123.0f, 1.0e-4f);
}

TEST (PluginState, StrangeParameterValuesEndInsideTheirRanges)
{
    struct Case
    {
        const char* id;
        const char* stored;
        float expected;
    };
    // Each row pairs a stored text with the value the restore must end on: -5 for predelay ends at
    // 0, 7.9 for type ends at 2, and nan, being no number, takes decay's default 1.8.
    const Case cases[] = {
        {"decay", "nan", 1.8f},            // no number counts as missing: the default
        {"size", "1e99999999999", 100.0f}, // an exponent too long for the framework's own parser
        {"mix", "-inf", 0.0f},
        {"lowcut", "inf", 1000.0f},
        {"predelay", "-5", 0.0f},
        {"type", "7.9", 2.0f},
        {"lowdamp", "abc", 0.0f},
        {"highdamp", "", 50.0f},
    };

    VelmorVerbAudioProcessor processor;
    // Decay is 3 before the save, so ending at 1.8 shows the unreadable value was replaced rather
    // than the old value kept.
    setParameter (processor, "decay", 3.0f);
    const auto blob = editedState (processor, [&] (juce::XmlElement& xml)
                                   {
        // Both slot trees get the same damage, so each slot can be checked after the switch below.
        for (auto* tree : { xml.getChildByName ("PARAMS"), xml.getChildByName ("ABInactive")->getChildElement (0) })
        {
            for (const auto& c : cases)
                tree->getChildByAttribute ("id", c.id)->setAttribute ("value", c.stored);
            // Also adds a PARAM with an unknown id and one with no id, and strips duck's value;
            // none of these may disturb the known parameters.
            tree->createNewChildElement ("PARAM")->setAttribute ("id", "unknown");
            tree->createNewChildElement ("PARAM")->setAttribute ("value", "1");
            tree->getChildByAttribute ("id", "duck")->removeAttribute ("value");
        } });

    restoreState (processor, blob);
    expectAllInRange (processor, "live");
    for (const auto& c : cases)
        EXPECT_NEAR (valueOf (processor, c.id), c.expected, 1.0e-3f) << c.id << " = " << c.stored;

    processor.toggleAB(); // the other slot held the same values; what it lacks stays as it was
    expectAllInRange (processor, "other slot");
    for (const auto& c : cases)
        EXPECT_NEAR (valueOf (processor, c.id), c.expected, 1.0e-3f) << c.id << " = " << c.stored << " in slot B";
}

TEST (PluginState, HugeDocumentsAreReadWithoutHarm)
{
    VelmorVerbAudioProcessor processor;
    const auto blob = editedState (processor, [] (juce::XmlElement& xml)
                                   {
        auto* params = xml.getChildByName ("PARAMS");
        // Fifty thousand unknown parameters go in front of the real ones, so the known ids are
        // found only after all of them.
        for (int i = 0; i < 50000; ++i)
        {
            auto* extra = new juce::XmlElement ("PARAM");
            extra->setAttribute ("id", "extra" + juce::String (i));
            extra->setAttribute ("value", i);
            params->prependChildElement (extra); // appending would walk the whole list each time
        }
        // 1 << 20 gives a user name of 1048576 characters.
        params->setAttribute ("presetUser", juce::String::repeatedString ("x", 1 << 20));
        params->getChildByAttribute ("id", "decay")->setAttribute ("value", 8.0); });

    restoreState (processor, blob);
    EXPECT_NEAR (valueOf (processor, "decay"), 8.0f, 1.0e-4f);
    expectAllInRange (processor, "huge");
}

// Thousands of damaged copies of a real state: none may crash (the sanitizer build watches the
// memory accesses), leave a parameter outside its range or a program outside the table.
TEST (PluginState, MutatedBlobsNeverBreakTheProcessor)
{
    VelmorVerbAudioProcessor source;
    source.setCurrentProgram (10);
    source.toggleAB();
    setParameter (source, "decay", 13.0f);
    // The user name holds characters that XML must escape and non-ASCII bytes, so the seed state
    // exercises escaping and multi-byte text.
    source.markUserPreset ("Fuzz <&> \xe3\x83\x86");
    const auto seed = saveState (source);

    VelmorVerbAudioProcessor processor;
    // A fixed seed makes the 3000 rounds repeat the same damage on every run.
    juce::Random random (20261212);
    const auto started = std::chrono::steady_clock::now();

    // One processor is reused for all rounds, so anything a damaged blob leaves behind would show
    // in later rounds.
    for (int round = 0; round < 3000; ++round)
    {
        juce::MemoryBlock blob (seed);
        auto* bytes = static_cast<juce::uint8*> (blob.getData());

        switch (random.nextInt (5))
        {
            case 0: // flip a few bytes anywhere, header included
                for (int n = 1 + random.nextInt (8); --n >= 0;)
                    bytes[random.nextInt ((int) blob.getSize())] = (juce::uint8) random.nextInt (256);
                break;
            case 1: // cut the blob short
                blob.setSize ((size_t) random.nextInt ((int) blob.getSize()));
                break;
            case 2: // markup characters where they do not belong
                for (int n = 1 + random.nextInt (4); --n >= 0;)
                    bytes[8 + random.nextInt ((int) blob.getSize() - 8)] = (juce::uint8) "<>/\"=&!?"[random.nextInt (8)];
                break;
            case 3: // a lying length field
            {
                // swapIfBigEndian stores the random length in little-endian order, the order in
                // which the header is read.
                const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) random.nextInt());
                std::memcpy (bytes + 4, &length, sizeof (length));
                break;
            }
            default: // digits swapped for other digits, signs and letters
                for (int n = 1 + random.nextInt (6); --n >= 0;)
                {
                    const auto at = 8 + random.nextInt ((int) blob.getSize() - 8);
                    // Only existing digits are replaced, so numbers turn into texts with signs,
                    // stray dots, exponents or letters.
                    if (juce::CharacterFunctions::isDigit ((char) bytes[at]))
                        bytes[at] = (juce::uint8) "0123456789-+.eEnN"[random.nextInt (17)];
                }
                break;
        }

        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        expectAllInRange (processor, "round " + juce::String (round));
        ASSERT_TRUE (juce::isPositiveAndBelow (processor.getCurrentProgram(), 12)) << round;
        ASSERT_TRUE (processor.abCompare.activeSlot.load() == 0 || processor.abCompare.activeSlot.load() == 1) << round;

        // Every 25th round, 120 rounds in all, switches slots, checks the other slot and confirms
        // that the state still saves as XML.
        if (round % 25 == 0)
        {
            processor.toggleAB(); // the other slot must be as safe as the live one
            expectAllInRange (processor, "after switching, round " + juce::String (round));
            ASSERT_NE (stateXml (saveState (processor)), nullptr) << round;
        }
    }

    // The whole loop must finish within 30 seconds, so no damaged blob may make the parser run
    // away.
    EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::seconds (30));
}

TEST (PluginState, ARepeatedAttributeCountsOnceAndSavesAsItWasRead)
{
    VelmorVerbAudioProcessor processor;
    // The decay element carries value twice, and only the first, 4.0, counts.
    restoreState (processor, wrapXmlText (R"(<VelmorState currentProgram="0"><PARAMS presetUser="" presetProgram="0">)"
                                          R"(<PARAM id="decay" value="4.0" value="9.0"/></PARAMS><ABInactive/></VelmorState>)"));
    EXPECT_FLOAT_EQ (valueOf (processor, "decay"), 4.0f);

    VelmorVerbAudioProcessor again;
    // Saving and restoring again must keep 4.0, so the repeated attribute does not return with the
    // other value.
    restoreState (again, saveState (processor));
    EXPECT_FLOAT_EQ (valueOf (again, "decay"), 4.0f);
}

TEST (PluginState, TextThatIsNotUtf8IsReadWithoutRunningPastItsEnd)
{
    // A lead byte at the very end promises two more bytes that are not there.
    VelmorVerbAudioProcessor processor;
    auto blob = wrapXmlText (R"(<PARAMS presetProgram="0"><PARAM id="size" value="70.0"/></PARAMS>)");
    static_cast<char*> (blob.getData())[blob.getSize() - 1] = (char) 0xe3;
    restoreState (processor, blob);
    // Size 70 must still be read, so the stray byte at the end does not cost the document before
    // it.
    EXPECT_FLOAT_EQ (valueOf (processor, "size"), 70.0f);
}
