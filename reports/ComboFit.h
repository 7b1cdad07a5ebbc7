#pragma once
// Choice boxes of the report dialogs that show each item whole.
class QComboBox;

// A short dialog shares out too little width and would cut the longest
// choice ("Trace numbe"): the box keeps room for its longest item, as its
// style sheet draws it; its size follows its items. Call again once the
// items change.
void keepLongestItem(QComboBox *combo);
