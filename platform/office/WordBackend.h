#pragma once
// The document engine behind QWord: one document made from a template,
// filled and saved. Tables, rows, columns and pictures count from 1; the
// selection is always the end of the document's main text.
#include <QString>
#include <functional>
#include <memory>

class WordBackend {
public:
    virtual ~WordBackend();

    // Loads the template as a new document; false with a message in *error.
    virtual bool createDocument(const QString &filePath, const QString &templatePath, QString *error) = 0;
    // Keeps a copy of table n as it stands now (the "clipboard").
    virtual void copyTable(int n) = 0;
    virtual void moveToEnd() = 0;
    virtual void typeParagraph() = 0;
    virtual void typeText(const QString &text) = 0;
    virtual void insertPageBreak() = 0;
    // Inserts the kept table at the selection.
    virtual void paste() = 0;
    virtual bool setCellText(int row, int column, const QString &text, int table) = 0;
    // Width and height in cm; true when picture number `shape` of the cell got that size.
    virtual bool insertCellPicture(int row, int column, const QString &path, double width, double height,
                                   int shape, int table) = 0;
    // Writes the document to filePath, replacing a file there only once the
    // new one is complete; false with a message in *error.
    virtual bool saveAs(const QString &filePath, QString *error) = 0;
    // Drops the document.
    virtual void close() = 0;
};

using WordBackendFactory = std::function<std::unique_ptr<WordBackend>()>;

// The OOXML package engine (libzip and DOM).
std::unique_ptr<WordBackend> makeOoxmlWordBackend();
