#pragma once
// Unpacks a ZIP archive (stored and deflated entries) into a folder, creating
// folders, clearing read-only attributes and replacing files that are there.
//
// The whole archive is checked first (entry names, CRCs and sizes, that every
// target can be replaced) and nothing is written when any check fails. Each file
// is then written under a temporary name beside its target, and the targets are
// replaced only once every file has been written completely, so that a failure
// never leaves a half-written file in the target folder. Temporary files that a
// run which ended half-way left for the same targets are taken away first.
#include <functional>

#include "ValueForms.h"

namespace rt {

// Whole percentage of entries done, 0 to 100; 100 only once everything is in place.
using TZipProgress = std::function<void(int percent)>;

// 1 on success, 0 on failure.
int ZipExtract(const Text& archivePath, const Text& targetFolder, const TZipProgress& onProgress = {});

}  // namespace rt
