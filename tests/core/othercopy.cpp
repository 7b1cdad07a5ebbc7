// A second translation unit with its own copy of the shared tables.
#include "core/Constants.h"
#include <QObject>

class TestProcessParam;
QString otherSeverityCopyImpl() { return Severity[0]; }
