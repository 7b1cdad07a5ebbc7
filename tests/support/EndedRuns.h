#pragma once
// Private folders as a run of the program leaves them when it is killed: made
// through writeio::PrivateFolder by a process of their own that then ends
// without removing them.
#include <QString>
#include <QStringList>

// Starts the test program as a child that makes a private folder and a
// report's picture folder in root (their default names, of the child's
// process), puts a file in each and ends. Returns their paths, the private
// folder first, once the child is gone; empty when it failed.
QStringList endedRunFolders(const QString &root);
