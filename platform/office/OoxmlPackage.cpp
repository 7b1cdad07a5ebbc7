/*
 * Copies the file entries of a zip archive into memory, checking the declared sizes before
 * anything is allocated. The first entry that breaks a bound or fails to read ends the loop, and
 * the parts already appended stay in the caller's list.
 */
#include "OoxmlPackage.h"

#include <QFile>
#include <zip.h>

namespace ooxml {

namespace {
// Bounds on what a template may hold: it is a small file.
constexpr zip_int64_t kMaxEntries = 4096;
constexpr zip_uint64_t kMaxPartBytes = 64u << 20;
constexpr zip_uint64_t kMaxTotalBytes = 256u << 20;
} // namespace

bool readPackage(const QString &path, QList<Part> *parts)
{
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return false;
    bool ok = true;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    zip_uint64_t total = 0;
    if (n < 0 || n > kMaxEntries)
        ok = false;
    for (zip_int64_t i = 0; ok && i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // The single size is tested before it is added, so total cannot wrap and the int cast
        // below stays in range.
        if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)
            || !(st.valid & ZIP_STAT_SIZE) || st.size > kMaxPartBytes || (total += st.size) > kMaxTotalBytes) {
            ok = false;
            break;
        }
        const QString name = QString::fromUtf8(st.name);
        if (name.endsWith(QLatin1Char('/')))
            continue; // a folder entry
        QByteArray data(int(st.size), Qt::Uninitialized);
        zip_file_t *f = zip_fopen_index(z, zip_uint64_t(i), 0);
        if (!f) {
            ok = false;
            break;
        }
        const zip_int64_t got = st.size ? zip_fread(f, data.data(), st.size) : 0;
        zip_fclose(f);
        if (got != zip_int64_t(st.size)) {
            ok = false;
            break;
        }
        parts->append({name, data});
    }
    // Closes the archive without writing, on success and on failure alike.
    zip_discard(z);
    return ok;
}

} // namespace ooxml
