#!/usr/bin/env python3
"""Reads one version's section of CHANGELOG.md and writes what the release gives out of it.

    release-notes.py notes  <CHANGELOG.md> <version>          the notes: English, a blank line, Japanese
    release-notes.py feed   <CHANGELOG.md> <version> <page>   the update feed (latest.json) for this version
    release-notes.py debian <CHANGELOG.md> <version> <maintainer> <epoch>
                                                              a Debian changelog entry (English notes)

A section is "## <version> (<date>)" with the subsections "### English" and "### 日本語"; a
missing section, or one without both languages, ends the script with an error, so no release goes
out without its notes.
"""
import json
import re
import sys
import textwrap
import time

LANGUAGES = ("English", "日本語")


def read_section(changelog_path, version):
    with open(changelog_path, encoding="utf-8") as f:
        lines = f.read().splitlines()

    heading = re.compile(r"^## +(\S+)( +\(.*\))? *$")
    section, inside = [], False
    for line in lines:
        match = heading.match(line)
        if match:
            inside = match.group(1) == version
            continue
        if inside:
            section.append(line)
    if not section:
        sys.exit(f"release-notes: CHANGELOG has no section '## {version}'")

    notes, language = {}, None
    for line in section:
        if line.startswith("### "):
            language = line[4:].strip()
            notes[language] = []
        elif language is not None and line.strip():
            notes[language].append(line.rstrip())
    for wanted in LANGUAGES:
        if not notes.get(wanted):
            sys.exit(f"release-notes: the section of {version} has no '### {wanted}' notes")
    return notes


def notes_text(notes):
    return "\n\n".join("\n".join(notes[language]) for language in LANGUAGES)


def main(argv):
    if len(argv) < 4:
        sys.exit(__doc__)
    command, changelog, version = argv[1:4]
    notes = read_section(changelog, version)

    if command == "notes" and len(argv) == 4:
        print(notes_text(notes))
    elif command == "feed" and len(argv) == 5:
        feed = {"schema": 2, "verb": {"free": {"version": version, "url": argv[4], "notes": notes_text(notes)}}}
        print(json.dumps(feed, ensure_ascii=False, indent=2))
    elif command == "debian" and len(argv) == 6:
        maintainer, epoch = argv[4], int(argv[5])
        print(f"velmor-zozi ({version}) unstable; urgency=medium\n")
        for line in notes["English"]:
            print(textwrap.fill(re.sub(r"^- ", "", line), 78, initial_indent="  * ", subsequent_indent="    "))
        print(f"\n -- {maintainer}  {time.strftime('%a, %d %b %Y %H:%M:%S +0000', time.gmtime(epoch))}")
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
