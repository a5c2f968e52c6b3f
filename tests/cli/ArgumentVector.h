#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <vector>

// argv as main() gets it, the program's name first, for the parser under test; raw bytes so
// that invalid UTF-8 can be passed.
class ArgumentVector {
public:
    explicit ArgumentVector(const QList<QByteArray>& arguments)
        : m_arguments(QList<QByteArray>{"corvella-code"} + arguments)
    {
        for (QByteArray& argument : m_arguments)
            m_pointers.push_back(argument.data());
        m_pointers.push_back(nullptr);
    }
    explicit ArgumentVector(const QStringList& arguments)
        : ArgumentVector(Utf8(arguments))
    {
    }
    ArgumentVector(const ArgumentVector&) = delete;
    ArgumentVector& operator=(const ArgumentVector&) = delete;

    int argc() const
    {
        return int(m_pointers.size()) - 1;
    }
    char** argv()
    {
        return m_pointers.data();
    }

private:
    static QList<QByteArray> Utf8(const QStringList& arguments)
    {
        QList<QByteArray> bytes;
        for (const QString& argument : arguments)
            bytes.append(argument.toUtf8());
        return bytes;
    }

    QList<QByteArray> m_arguments;
    std::vector<char*> m_pointers;
};
