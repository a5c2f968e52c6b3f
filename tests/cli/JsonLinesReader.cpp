#include "tests/cli/JsonLinesReader.h"

#include "tests/support/ProcessRun.h"

#include <QDebug>
#include <QJsonDocument>

std::optional<QList<QJsonObject>> ReadJsonLines(const QByteArray& lines)
{
    const char* script = "import json, sys\n"
                         "data = sys.stdin.buffer.read()\n"
                         "if not data.endswith(b'\\n'): sys.exit('no line break at the end')\n"
                         "for line in data[:-1].split(b'\\n'):\n"
                         "    value = json.loads(line.decode('utf-8'))\n"
                         "    if not isinstance(value, dict): sys.exit('not an object')\n"
                         "    print(json.dumps(value, ensure_ascii=True))\n";
    const ProcessRun python = RunProcess("python3", {"-c", script}, ProcessSetup().withInput(lines));
    if (!python.succeeded()) {
        qWarning() << "python3 refused the lines:" << python.err;
        return std::nullopt;
    }
    QList<QJsonObject> objects;
    for (const QByteArray& line : python.out.split('\n')) {
        if (!line.isEmpty())
            objects.append(QJsonDocument::fromJson(line).object());
    }
    return objects;
}
