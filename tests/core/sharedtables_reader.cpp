// A second translation unit that reads the shared tables.
#include "core/Constants.h"

const QString *severityTableSeenElsewhere() { return Severity; }
