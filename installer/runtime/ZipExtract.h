#pragma once
// Unpacks a ZIP archive (stored and deflated entries) into a folder, creating
// folders, clearing read-only attributes and replacing files that are there.
//
// The whole archive is checked first (entry names, no two entries for one file,
// the kinds of entry, the total size against the target volume's free space and
// 4 GiB, CRCs and sizes, that every target can be replaced) and nothing is written
// when any check fails. Each file is then written under a temporary name beside its
// target: a new file takes its name once it is complete, and the files it replaces
// are replaced only once every file has been written completely, so that a failure
// never leaves a half-written file in the target folder. Temporary files that a
// run which ended half-way left anywhere in the target folder are taken away first.
#include <functional>

#include "ValueForms.h"

namespace rt {

// Whole percentage of entries done, 0 to 100; 100 only once everything is in place.
using TZipProgress = std::function<void(int percent)>;

// 1 on success, 0 on failure.
int ZipExtract(const Text& archivePath, const Text& targetFolder, const TZipProgress& onProgress = {});

}  // namespace rt
