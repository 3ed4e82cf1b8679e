#pragma once

// What every fuzz target shares. A target defines LLVMFuzzerTestOneInput and
// fuzzSeeds(); FuzzMain.cpp starts Qt and, when VIRELDO_FUZZ_SEEDS names a folder,
// writes the seeds there and exits (scripts/fuzz does that before the run).

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

std::vector<QByteArray> fuzzSeeds();
// Optional set-up once per process (a stand-in database, a folder); the default does nothing.
void fuzzSetUp();

// A folder of this process for files a target writes (removed at exit).
QString fuzzFolder();
// Writes bytes to a file in fuzzFolder() and returns its path.
QString fuzzWriteFile(const QString &name, const QByteArray &bytes);

// The input split at "\n@@\n" marks: a target that builds several parts (the XML of a
// workbook, the lines of a file) reads one per piece.
std::vector<QByteArray> fuzzPieces(const uint8_t *data, size_t size, size_t most);
inline constexpr char kFuzzPieceMark[] = "\n@@\n";
