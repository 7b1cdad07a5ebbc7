#pragma once
// The word-processor document the anomaly report fills: created from a
// ".dotx" template, its first table copied and pasted at the end, cells
// written with texts and pictures, saved under the output path. One object
// per document, used on one thread. The work is done by a backend: the
// OOXML package engine, or whatever a test installs through the factory.
#include "WordBackend.h"

#include <QObject>
#include <QString>

class QWord : public QObject {
    Q_OBJECT
public:
    explicit QWord(QObject *parent = nullptr);
    ~QWord() override;

    // Installs the factory new wrappers take their backend from (an empty
    // one brings back the OOXML engine); returns the one it replaces.
    static WordBackendFactory setBackendFactory(WordBackendFactory factory);

    // A new document from the template, to be saved as filePath by close.
    // An existing file there is kept until the new one replaces it. False
    // with lastError set when the path is empty or cannot be written, or the
    // template cannot be read.
    bool createDocument(const QString &filePath, const QString &templatePath);
    QString errorString() const { return m_lastError; }
    QString lastError() const { return m_lastError; }

    void copyTable(int n);
    void moveToEnd();
    void typeParagraph();
    void typeText(const QString &text);
    // A page break at the selection.
    void insertPageBreak();
    void paste();
    bool setCellText(int row, int column, const QString &text, int table);
    // The picture at the end of cell (row, column) of the table, then picture
    // number `shape` of that cell sized width x height cm.
    bool insertCellPicture(int row, int column, const QString &path, double width, double height, int shape,
                           int table);
    // 72 points per inch; the inch taken as 1 / 0.393700787402 cm.
    static double centimetersToPoints(double cm);
    // Saves under the remembered path; false with lastError set on failure.
    bool saveAs();
    // Saves (when a path is remembered) and drops the document; false when
    // the save failed. A second close does nothing.
    bool close();

private:
    std::unique_ptr<WordBackend> m_backend;
    bool m_open = false;
    QString m_filePath;
    QString m_lastError;
};
