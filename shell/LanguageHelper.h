#pragma once
// Owns the application's translator and installs the interface language:
// 0 Chinese, 1 English, 2 none installed yet.
#include <QObject>

class QTranslator;

class LanguageHelper : public QObject {
    Q_OBJECT
public:
    enum Language { Chinese = 0, English = 1, None = 2 };

    static LanguageHelper *instance();
    // Deletes the process-wide object (at the end of the run).
    static void releaseInstance();

    // True when the language is installed afterwards or nothing had to be
    // done; false when a translation cannot be loaded or installed.
    bool setLanguage(int language);
    int language() const { return currentLanguage; }

signals:
    void languageChaned();

private:
    LanguageHelper();
    ~LanguageHelper() override;
    QTranslator *translator;
    int currentLanguage = None;
};
