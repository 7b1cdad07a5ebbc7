/*
 * Sets a combo box's minimum width to its size hint, measured once polished.
 */
#include "ComboFit.h"

#include <QComboBox>

void keepLongestItem(QComboBox *combo)
{
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    combo->ensurePolished();
    combo->setMinimumWidth(0);
    combo->setMinimumWidth(combo->sizeHint().width());
}
