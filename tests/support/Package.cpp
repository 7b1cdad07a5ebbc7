/*
 * Reads a zip package into a list of named parts and writes such a list back. Each function opens
 * its own archive handle and keeps no state between calls. Reading is all or nothing: the first
 * problem stops the loop and empties the list. Writing only queues the parts until the archive is
 * closed.
 */
#include "support/Package.h"

#include <QFile>

#include <zip.h>

namespace package {

namespace {
// Copies the message into a QString, so it outlives the error object or archive it came from.
QString zipError(zip_error_t *e)
{
    return QString::fromUtf8(zip_error_strerror(e));
}
} // namespace

bool readParts(const QString &path, QList<Part> *parts, QString *why)
{
    const auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    parts->clear();
    int code = 0;
    // The consistency check makes opening itself fail on a package whose directory and entries
    // disagree.
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!z) {
        // With no archive handle to ask, the message is made from the bare error code.
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        const QString reason = zipError(&e);
        zip_error_fini(&e);
        return fail(reason);
    }
    const zip_int64_t n = zip_get_num_entries(z, 0);
    // The problem text doubles as the stop flag of the loop below.
    QString problem = n < 0 ? zipError(zip_get_error(z)) : QString();
    for (zip_int64_t i = 0; problem.isEmpty() && i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)
            || !(st.valid & ZIP_STAT_SIZE)) {
            problem = zipError(zip_get_error(z));
            break;
        }
        const QString name = QString::fromUtf8(st.name);
        if (name.endsWith(QLatin1Char('/')))
            continue;
        QByteArray bytes(int(st.size), Qt::Uninitialized);
        zip_file_t *f = zip_fopen_index(z, zip_uint64_t(i), 0);
        if (!f) {
            problem = name + ": " + zipError(zip_get_error(z));
            break;
        }
        // An empty part is not read at all. For others, fewer bytes than the directory promised
        // count as an error.
        const zip_int64_t got = st.size ? zip_fread(f, bytes.data(), st.size) : 0;
        if (got != zip_int64_t(st.size))
            problem = name + ": " + zipError(zip_file_get_error(f));
        if (zip_fclose(f) != 0 && problem.isEmpty())
            problem = name + ": " + zipError(zip_get_error(z));
        if (problem.isEmpty())
            parts->append({name, bytes});
    }
    // Nothing was changed, so the archive is dropped without being written.
    zip_discard(z);
    if (!problem.isEmpty()) {
        parts->clear();
        return fail(problem);
    }
    return true;
}

// Reads the whole package on each call; if a name occurs twice, the first part wins.
QByteArray part(const QString &path, const QString &name)
{
    QList<Part> parts;
    if (!readParts(path, &parts))
        return QByteArray();
    for (const Part &p : qAsConst(parts))
        if (p.name == name)
            return p.bytes;
    return QByteArray();
}

bool writeParts(const QString &path, const QList<Part> &parts, qint64 when)
{
    int code = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!z)
        return false;
    bool ok = true;
    for (const Part &p : parts) {
        // libzip reads the buffer when the package is closed.
        zip_source_t *src = zip_source_buffer(z, p.bytes.constData(), zip_uint64_t(p.bytes.size()), 0);
        const zip_int64_t i = src ? zip_file_add(z, p.name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) : -1;
        if (i < 0) {
            // Adding hands the source to the archive only on success; after a failure it must be
            // freed here.
            zip_source_free(src);
            ok = false;
            break;
        }
        // The part is stamped through the index that adding it returned. A name already in the
        // package makes adding fail, so names must be distinct.
        ok = zip_file_set_mtime(z, zip_uint64_t(i), time_t(when), 0) == 0;
        if (!ok)
            break;
    }
    if (!ok) {
        zip_discard(z);
        return false;
    }
    // The file is written here, from the buffers in the caller's list, so write errors show only
    // now.
    return zip_close(z) == 0;
}

} // namespace package
