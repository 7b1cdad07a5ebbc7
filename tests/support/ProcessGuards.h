#pragma once
// Process-wide state a test changes for a while, put back as it was when the
// guard goes, whichever way the test leaves (a failed QCOMPARE returns
// early): an environment variable (unset stays unset), the current folder,
// a signal's disposition, the umask.
#include <csignal>
#include <memory>
#include <sys/stat.h>

#include <QByteArray>
#include <QDir>
#include <QString>

// Sets (or unsets) an environment variable; the old value, or its absence,
// comes back at the end.
class ScopedEnv {
public:
    explicit ScopedEnv(const char *name)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
    }
    ScopedEnv(const char *name, const QByteArray &value) : ScopedEnv(name) { set(value); }
    ~ScopedEnv() { restore(); }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

    void set(const QByteArray &value) { qputenv(m_name.constData(), value); }
    void unset() { qunsetenv(m_name.constData()); }
    // Back to what it was, the guard still standing.
    void restore()
    {
        if (m_wasSet)
            qputenv(m_name.constData(), m_old);
        else
            qunsetenv(m_name.constData());
    }

private:
    QByteArray m_name;
    bool m_wasSet;
    QByteArray m_old;
};

// Works in another folder while it lives.
class ScopedCurrentDir {
public:
    explicit ScopedCurrentDir(const QString &path) : m_old(QDir::currentPath()) { m_valid = QDir::setCurrent(path); }
    ~ScopedCurrentDir() { QDir::setCurrent(m_old); }
    ScopedCurrentDir(const ScopedCurrentDir &) = delete;
    ScopedCurrentDir &operator=(const ScopedCurrentDir &) = delete;
    bool isValid() const { return m_valid; }

private:
    QString m_old;
    bool m_valid = false;
};

// Gives a signal another handler (SIG_IGN, SIG_DFL or a function); the whole
// old disposition (flags and mask included) comes back.
class ScopedSignal {
public:
    ScopedSignal(int sig, void (*handler)(int)) : m_sig(sig)
    {
        struct sigaction now = {};
        now.sa_handler = handler;
        sigemptyset(&now.sa_mask);
        m_valid = sigaction(sig, &now, &m_old) == 0;
    }
    ~ScopedSignal()
    {
        if (m_valid)
            sigaction(m_sig, &m_old, nullptr);
    }
    ScopedSignal(const ScopedSignal &) = delete;
    ScopedSignal &operator=(const ScopedSignal &) = delete;

private:
    int m_sig;
    struct sigaction m_old = {};
    bool m_valid = false;
};

// Another umask while it lives.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : m_old(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_old); }
    ScopedUmask(const ScopedUmask &) = delete;
    ScopedUmask &operator=(const ScopedUmask &) = delete;

private:
    mode_t m_old;
};
