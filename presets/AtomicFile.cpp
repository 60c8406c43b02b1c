#include "AtomicFile.h"

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <cstdio>
#endif

namespace AtomicFile
{
namespace
{
// One rename that replaces an existing target: the framework's own move deletes the target
// first, which leaves a moment with no file at all.
bool renameOver (const juce::File& source, const juce::File& target)
{
#if JUCE_WINDOWS
    return MoveFileExW (source.getFullPathName().toWideCharPointer(),
                        target.getFullPathName().toWideCharPointer(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    return std::rename (source.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
#endif
}
} // namespace

bool replace (const juce::File& target, const void* data, size_t numBytes)
{
    // The temporary file is deleted when `temporary` goes out of scope, unless the rename took it.
    const juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
    const auto& file = temporary.getFile();

    {
        juce::FileOutputStream out (file);
        if (!out.openedOk())
            return false;

        const auto written = out.write (data, numBytes);
        out.flush(); // also syncs the file to the disk
        if (!written || out.getStatus().failed())
            return false;
    }

    // A short write (a full disk, a file size limit) can go unreported through the stream's
    // buffer, so the size that reached the disk decides.
    if (file.getSize() != (juce::int64) numBytes)
        return false;

    return renameOver (file, target);
}
} // namespace AtomicFile
