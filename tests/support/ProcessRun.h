#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

// One run of a program to its end, as the tests start programs: how it ended and all it printed.
struct ProcessRun {
    // It exited by itself within its time, rather than by a signal or by being stopped.
    bool exitedNormally = false;
    // -1 unless it exited normally.
    int exitCode = -1;
    QByteArray out;
    // Empty when the error output was merged into out.
    QByteArray err;

    bool succeeded() const
    {
        return exitedNormally && exitCode == 0;
    }
};

// How a program is started, set by name: ProcessSetup().withInput(bytes).finishingWithin(30000).
struct ProcessSetup {
    // Written to its standard input, which is then closed; without it the input stays open.
    std::optional<QByteArray> input;
    std::optional<QProcessEnvironment> environment;
    QString workingDirectory;
    bool mergeErrorIntoOutput = false;
    int finishWithinMs = 10000;

    ProcessSetup& withInput(const QByteArray& bytes)
    {
        input = bytes;
        return *this;
    }
    ProcessSetup& withEnvironment(const QProcessEnvironment& variables)
    {
        environment = variables;
        return *this;
    }
    ProcessSetup& inFolder(const QString& folder)
    {
        workingDirectory = folder;
        return *this;
    }
    ProcessSetup& withErrorInOutput()
    {
        mergeErrorIntoOutput = true;
        return *this;
    }
    ProcessSetup& finishingWithin(int milliseconds)
    {
        finishWithinMs = milliseconds;
        return *this;
    }
};

// Starts program with arguments as setup says and waits for its end; one that outlasts its
// time is killed.
ProcessRun RunProcess(const QString& program, const QStringList& arguments, const ProcessSetup& setup = {});

// The end of a process the test started itself, waited for in the same way.
ProcessRun FinishProcess(QProcess& process, int finishWithinMs = 10000);
