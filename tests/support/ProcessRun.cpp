#include "tests/support/ProcessRun.h"

ProcessRun RunProcess(const QString& program, const QStringList& arguments, const ProcessSetup& setup)
{
    QProcess process;
    if (setup.environment)
        process.setProcessEnvironment(*setup.environment);
    if (!setup.workingDirectory.isEmpty())
        process.setWorkingDirectory(setup.workingDirectory);
    if (setup.mergeErrorIntoOutput)
        process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (setup.input) {
        process.write(*setup.input);
        process.closeWriteChannel();
    }
    return FinishProcess(process, setup.finishWithinMs);
}

ProcessRun FinishProcess(QProcess& process, int finishWithinMs)
{
    ProcessRun run;
    if (!process.waitForFinished(finishWithinMs)) {
        process.kill();
        process.waitForFinished();
    } else if (process.exitStatus() == QProcess::NormalExit) {
        run.exitedNormally = true;
        run.exitCode = process.exitCode();
    }
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}
