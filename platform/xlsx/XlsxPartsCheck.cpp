#include "platform/xlsx/XlsxPackage.h"

#include <QString>
#include <QXmlStreamReader>
#include <zip.h>

namespace QXlsx::package {

// The writer builds each part in a temporary file of its own and does not see a
// failed write there: a part cut short is no longer well-formed XML.
bool partsWellFormed(const QByteArray &path)
{
    int err = 0;
    zip_t *z = zip_open(path.constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!z)
        return false;
    bool ok = zip_get_num_entries(z, 0) > 0;
    for (zip_int64_t i = 0; ok && i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        ok = zip_stat_index(z, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)
            && st.size < (zip_uint64_t(1) << 31);
        if (!ok)
            break;
        const QString name = QString::fromUtf8(st.name);
        if (!name.endsWith(QLatin1String(".xml")) && !name.endsWith(QLatin1String(".rels")))
            continue;
        QByteArray data(int(st.size), Qt::Uninitialized);
        zip_file_t *f = zip_fopen_index(z, zip_uint64_t(i), 0);
        ok = f && zip_fread(f, data.data(), st.size) == zip_int64_t(st.size);
        if (f)
            zip_fclose(f);
        QXmlStreamReader xml(data);
        while (ok && !xml.atEnd())
            xml.readNext();
        ok = ok && !xml.hasError();
    }
    zip_discard(z);
    return ok;
}

} // namespace QXlsx::package
