#pragma once
// Seed inputs for the fuzz targets, made from the test fixtures, and the
// stored inputs of damaged-file findings.
#include <QString>

namespace fuzzseeds {

// Writes dir/<target>/<name> for every target; false when a file cannot be written.
bool writeSeeds(const QString &dir);

// Writes the inputs of the damaged-file findings (numbers that passed the
// readers and overflowed later, a model that reached the importer) the same way.
bool writeFindings(const QString &dir);

} // namespace fuzzseeds
