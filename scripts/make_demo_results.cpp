// Writes interpretation results (".rst") beside data files for the
// end-to-end runs: a few anomalies per file, the last one not yet confirmed.
// usage: make_demo_results DATA_FILE...
#include "core/BinaryIO.h"
#include "core/Exception.h"
#include "core/Layer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList types = {QStringLiteral("脱空"), QStringLiteral("空洞"), QStringLiteral("含水")};
    for (int i = 1; i < argc; ++i) {
        const QFileInfo data(QString::fromLocal8Bit(argv[i]));
        QFile f(data.path() + QLatin1Char('/') + data.baseName() + QStringLiteral(".rst"));
        if (!f.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
            return 1;
        }
        Layer ground;
        ground.setName(QStringLiteral("地面"));
        ground.write(&f);
        BinWriter(&f).i32(0); // layers
        BinWriter(&f).i32(types.size());
        for (int k = 0; k < types.size(); ++k) {
            Exception e(QRectF(200 + 400 * k, 120 + 40 * k, 160, 80));
            e.setTypeName(types.at(k));
            e.setShape(k == types.size() - 1 ? int(1u | Exception::UnconfirmedBit) : 1);
            e.write(&f);
        }
        BinWriter(&f).i32(0); // targets
        BinWriter(&f).i32(0); // notes
    }
    return 0;
}
