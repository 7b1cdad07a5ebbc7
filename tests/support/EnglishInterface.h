/*
 * Installs the English translation on construction and removes it on destruction, both only if it
 * loaded; otherwise the application's translators stay untouched.
 */
#pragma once
// The English interface while the object lives.
#include <QCoreApplication>
#include <QTranslator>

struct English {
    QTranslator translator;
    bool loaded = false;
    English()
    {
        loaded = translator.load(QStringLiteral(":/translations/mirdale_en"));
        if (loaded)
            QCoreApplication::installTranslator(&translator);
    }
    ~English()
    {
        if (loaded)
            QCoreApplication::removeTranslator(&translator);
    }
};
