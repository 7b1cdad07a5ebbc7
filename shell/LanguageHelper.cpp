/*
 * Loads and installs the interface translation through one process-wide object and one reused
 * QTranslator. setLanguage takes the translator out, loads the new texts, installs it again, then
 * records the language and emits languageChaned, so listeners find language() already changed.
 */
#include "LanguageHelper.h"

#include <QCoreApplication>
#include <QMutex>
#include <QTranslator>

static LanguageHelper *g_instance = nullptr;

LanguageHelper::LanguageHelper() : translator(new QTranslator) {}

LanguageHelper::~LanguageHelper()
{
    delete translator; // also takes it out of the application
}

LanguageHelper *LanguageHelper::instance()
{
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    if (!g_instance)
        g_instance = new LanguageHelper;
    return g_instance;
}

void LanguageHelper::releaseInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

bool LanguageHelper::setLanguage(int language)
{
    if (language == currentLanguage || language == None)
        return true;
    // Numbers outside the enum count as nothing to do.
    if (language != Chinese && language != English)
        return true;
    // One translator serves both languages, so it is taken out before load() replaces its
    // contents.
    QCoreApplication::removeTranslator(translator);
    if (language == English) {
        if (!translator->load(QStringLiteral(":/translations/mirdale_en")))
            return false;
    } else {
        const bool own = translator->load(QStringLiteral(":/translations/mirdale_zh"));
        // The framework's Chinese texts replace the (identity) Chinese file.
        translator->load(QStringLiteral(":/translations/qtbase_zh_CN.qm"));
        if (!own)
            return false;
    }
    if (!QCoreApplication::installTranslator(translator))
        return false;
    currentLanguage = language;
    emit languageChaned();
    return true;
}
