#pragma once
// What a run of the program leaves when it ends: private folders as a killed
// run leaves them, and an output whose removal the folder refused, made by a
// process of their own.
#include <QString>
#include <QStringList>

// Starts the test program as a child that makes a private folder and a
// report's picture folder in root (their default names, of the child's
// process), puts a file in each and ends. Returns their paths, the private
// folder first, once the child is gone; empty when it failed.
QStringList endedRunFolders(const QString &root);

// Starts the test program as a child that writes out (4 KiB) with the journal
// set to journal, has the output's removal refused (the module's seam) and
// again as it ends, and ends. True once the child is gone with out emptied
// and noted in the journal, as a run leaves it.
bool endedRunLeavingOutput(const QString &journal, const QString &out);
