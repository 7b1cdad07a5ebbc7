#pragma once
// Folders a job creates, removed again when the job does not complete: a
// failed run leaves no empty folders behind. Only folders this object made
// are touched, and only while they are empty; folders that existed before
// and anything written into the made ones stay.
// The folders made are noted in the start-up journal with this process's
// writer until they are kept or removed, so that the empty folders of a run
// that was killed go at the next start-up (writeio::removeLeftoversAtStartup).
#include <QStringList>

namespace writeio {

class MadeFolders {
public:
    MadeFolders() = default;
    ~MadeFolders();
    MadeFolders(const MadeFolders &) = delete;
    MadeFolders &operator=(const MadeFolders &) = delete;

    // Makes path with its missing parents, noting each one made; false when
    // it cannot be made, with why in reason when given.
    bool make(const QString &path, QString *reason = nullptr);
    // The folders made stay (the job completed).
    void keep();
    // Removes the made folders that are empty, the deepest first.
    void removeEmpty();
    // Folders made and not yet kept or removed, the deepest first.
    QStringList made() const { return m_made; }

private:
    QStringList m_made;
};

// Makes path with its missing parents; false when it cannot be made, with
// why (the system's error of the first level that could not be made) in
// reason when given.
bool makeFolder(const QString &path, QString *reason = nullptr);

} // namespace writeio
