#pragma once
#include <QString>
#include <exception>

// Base of the program's own errors: a user-visible message (UTF-16) and a kind name that the
// list fills show after "异常类名：".
class QmError : public std::exception {
public:
    explicit QmError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }
    virtual QString kindName() const { return QStringLiteral("Exception"); }

private:
    QString m_message;
    QByteArray m_utf8;
};

