/*
 * Guards and forwards document edits to a backend chosen at construction, either from a
 * replaceable factory or the OOXML one. createDocument() checks the target before any work,
 * remembers its path and opens the backend; until that has succeeded the editing calls do nothing
 * or return false. close() saves to the remembered path and then releases the document.
 */
#include "QWord.h"
#include "core/HeaderCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <cerrno>
#include <unistd.h>

WordBackend::~WordBackend() = default;

namespace {
// Guards the shared factory in both reading and replacing it.
QMutex factoryMutex;
// A function-local static is built on first use, so it is ready even for a caller that runs during
// static initialization.
WordBackendFactory &factory()
{
    static WordBackendFactory f;
    return f;
}
} // namespace

WordBackendFactory QWord::setBackendFactory(WordBackendFactory f)
{
    QMutexLocker lock(&factoryMutex);
    WordBackendFactory previous = std::move(factory());
    factory() = std::move(f);
    // Returned so that a caller can put the former factory back.
    return previous;
}

QWord::QWord(QObject *parent) : QObject(parent)
{
    WordBackendFactory f;
    {
        // Only the copy is made under the lock; the factory runs after it is released and may
        // itself call setBackendFactory() without a deadlock.
        QMutexLocker lock(&factoryMutex);
        f = factory();
    }
    m_backend = f ? f() : makeOoxmlWordBackend();
}

QWord::~QWord() = default;

bool QWord::createDocument(const QString &filePath, const QString &templatePath)
{
    m_filePath = filePath;
    const QFileInfo out(filePath);
    if (filePath.isEmpty()) {
        m_lastError = tr("abnormal:the file name is empty!");
        return false;
    }
    // The document is written beside its target and renamed over it: the
    // folder must take new files, and an existing file must be replaceable
    // now, not only when the work is done.
    const QString native = QDir::toNativeSeparators(filePath);
    const QFileInfo folder(out.absolutePath());
    if (!folder.isDir() || ::access(QFile::encodeName(folder.absoluteFilePath()).constData(), W_OK) != 0) {
        // errno counts only when the folder exists and is a directory, as access() ran only then.
        const int why = !folder.exists() ? ENOENT : !folder.isDir() ? ENOTDIR : errno;
        m_lastError = headercheck::withReason(tr("无法写入文件%1!- 092").arg(native), headercheck::writeProblem(why));
        return false;
    }
    if (out.isDir()) {
        m_lastError = headercheck::withReason(tr("无法写入文件%1!- 092").arg(native), headercheck::writeProblem(EISDIR));
        return false;
    }
    if (out.exists() && ::access(QFile::encodeName(out.absoluteFilePath()).constData(), W_OK) != 0) {
        m_lastError = headercheck::withReason(tr("请确认文件%1是否已经存在并处于打开状态, 请关闭后重试!- 092").arg(native),
                                              headercheck::writeProblem(errno));
        return false;
    }
    if (!m_backend) {
        m_lastError = tr("abnormal:failed to get the word component,please make sure the word is installed!");
        return false;
    }
    QString error;
    if (!m_backend->createDocument(filePath, templatePath, &error)) {
        m_lastError = error.isEmpty() ? tr("abnormal:failed to get the documents!") : error;
        return false;
    }
    m_open = true;
    return true;
}

void QWord::copyTable(int n)
{
    if (m_open)
        m_backend->copyTable(n);
}

void QWord::moveToEnd()
{
    if (m_open)
        m_backend->moveToEnd();
}

void QWord::typeParagraph()
{
    if (m_open)
        m_backend->typeParagraph();
}

void QWord::typeText(const QString &text)
{
    if (m_open)
        m_backend->typeText(text);
}

void QWord::insertPageBreak()
{
    if (m_open)
        m_backend->insertPageBreak();
}

void QWord::paste()
{
    if (m_open)
        m_backend->paste();
}

bool QWord::setCellText(int row, int column, const QString &text, int table)
{
    if (!m_open || table < 1)
        return false;
    return m_backend->setCellText(row, column, text, table);
}

bool QWord::insertCellPicture(int row, int column, const QString &path, double width, double height, int shape,
                              int table)
{
    if (!m_open || table < 1)
        return false;
    return m_backend->insertCellPicture(row, column, path, width, height, shape, table);
}

double QWord::centimetersToPoints(double cm)
{
    // Inches to the centimetre times 72 points to the inch: 2.54 cm gives 72 points.
    return cm * 0.393700787402 * 72.0;
}

bool QWord::saveAs()
{
    if (!m_open)
        return false;
    QString error;
    if (m_backend->saveAs(m_filePath, &error))
        return true;
    m_lastError = error;
    return false;
}

bool QWord::close()
{
    bool ok = true;
    // Saving comes before the path is cleared, because saveAs() uses it. The backend is closed
    // even when saving failed, and a second close() finds no path, saves nothing and returns true.
    if (!m_filePath.isEmpty()) {
        if (m_open)
            ok = saveAs();
        m_filePath.clear();
    }
    if (m_open)
        m_backend->close();
    m_open = false;
    return ok;
}
