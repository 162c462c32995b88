#pragma once

#include <QString>

namespace platform {

// A database session: the scope in which database handles are valid. Every
// process has one default session ("Default") where the host opens its
// connection and where the plug-in's database lives; a handle opened in
// another session cannot be attached to a database of this one.
class Session
{
public:
    explicit Session(QString name) : m_name(std::move(name)) {}
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    QString name() const { return m_name; }

    static Session &defaultSession();

private:
    QString m_name;
};

} // namespace platform
