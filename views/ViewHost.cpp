/*
 * Holds the installed host and the tip function in two plain pointers; installing neither takes
 * ownership nor deletes the previous host.
 */
#include "ViewHost.h"

namespace {
ViewHost *s_host = nullptr;
ViewHost::TipFunction s_tip = nullptr;
} // namespace

ViewHost::~ViewHost()
{
    // A host already replaced must not remove its successor.
    if (s_host == this)
        s_host = nullptr;
}

ViewHost *ViewHost::instance() { return s_host; }
void ViewHost::install(ViewHost *host) { s_host = host; }
void ViewHost::setTipFunction(TipFunction f) { s_tip = f; }

void ViewHost::showTip(const QString &text, int durationMs)
{
    if (s_tip)
        s_tip(text, durationMs);
}
