/*
 * Pipes the bytes through a python3 child that parses each line and prints it again, then turns
 * that output into objects, or returns nothing when Python refuses or takes over ten seconds.
 */
#include "tests/cli/JsonLinesReader.h"

#include <QDebug>
#include <QJsonDocument>
#include <QProcess>

std::optional<QList<QJsonObject>> ReadJsonLines(const QByteArray& lines)
{
    // Only the last line break is cut off, so an empty line anywhere reaches json.loads and is
    // refused.
    const char* script = "import json, sys\n"
                         "data = sys.stdin.buffer.read()\n"
                         "if not data.endswith(b'\\n'): sys.exit('no line break at the end')\n"
                         "for line in data[:-1].split(b'\\n'):\n"
                         "    value = json.loads(line.decode('utf-8'))\n"
                         "    if not isinstance(value, dict): sys.exit('not an object')\n"
                         "    print(json.dumps(value, ensure_ascii=True))\n";
    QProcess python;
    python.start("python3", {"-c", script});
    python.write(lines);
    // Python reads to the end of its input and would otherwise wait out the limit.
    python.closeWriteChannel();
    if (!python.waitForFinished(10000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        qWarning() << "python3 refused the lines:" << python.readAllStandardError();
        return std::nullopt;
    }
    QList<QJsonObject> objects;
    for (const QByteArray& line : python.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty())
            objects.append(QJsonDocument::fromJson(line).object());
    }
    return objects;
}
