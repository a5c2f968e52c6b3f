#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaType>
#include <QProcessEnvironment>
#include <QString>
#include <QTest>

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

// libcurl, or a library it needs, cut short as an interrupted copy or upgrade leaves it, or a
// FIFO under its name: a copy in a folder that LD_LIBRARY_PATH puts before the system's, for
// the tests of what a program that loads libcurl does with such a file.

// How much of a library file a row keeps.
using KeptBytes = std::function<qsizetype(const QByteArray& whole)>;
Q_DECLARE_METATYPE(KeptBytes)

// Where the library file named fileName lies that loading library brings in.
inline QString LoadedLibraryPath(const char* library, const QString& fileName)
{
    if (!dlopen(library, RTLD_NOW | RTLD_LOCAL))
        return {};
    const auto look = [](dl_phdr_info* info, std::size_t, void* data) {
        auto& [wanted, path] = *static_cast<std::pair<QString, QString>*>(data);
        if (info->dlpi_name && QFileInfo(QString::fromLocal8Bit(info->dlpi_name)).fileName() == wanted)
            path = QString::fromLocal8Bit(info->dlpi_name);
        return 0;
    };
    std::pair<QString, QString> search{fileName, QString()};
    dl_iterate_phdr(look, &search);
    return search.second;
}

// Where the loaded segments of a 64-bit ELF file end in it.
inline qsizetype LoadedEnd(const QByteArray& file)
{
    Elf64_Ehdr header;
    std::memcpy(&header, file.constData(), sizeof header);
    qsizetype end = 0;
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        std::memcpy(&segment, file.constData() + header.e_phoff + i * sizeof segment, sizeof segment);
        if (segment.p_type == PT_LOAD)
            end = std::max(end, qsizetype(segment.p_offset + segment.p_filesz));
    }
    return end;
}

// The columns "damaged" (a file name; empty for none), "kept" and "fifo" (a FIFO in the
// file's place, which nobody writes), and a row for each way of cutting that matters.
inline void AddCutLibraryRows()
{
    QTest::addColumn<QString>("damaged");
    QTest::addColumn<KeptBytes>("kept");
    QTest::addColumn<bool>("fifo");

    const KeptBytes half = [](const QByteArray& whole) { return whole.size() / 2; };
    QTest::newRow("nothing but the program") << QString() << KeptBytes() << false;
    QTest::newRow("libcurl cut to its first bytes")
        << "libcurl.so.4" << KeptBytes([](const QByteArray&) { return qsizetype(64); }) << false;
    QTest::newRow("libcurl cut in half") << "libcurl.so.4" << half << false;
    QTest::newRow("libcurl without its last page")
        << "libcurl.so.4" << KeptBytes([](const QByteArray& whole) { return whole.size() - 4096; }) << false;
    // The last page is still there in part, and the rest of it would read as zeros.
    QTest::newRow("libcurl a few bytes short of its data")
        << "libcurl.so.4" << KeptBytes([](const QByteArray& whole) { return LoadedEnd(whole) - 8; }) << false;
    QTest::newRow("a library libcurl needs cut in half") << "libnghttp2.so.14" << half << false;
    // An open of it waits for a writer that never comes.
    QTest::newRow("a FIFO named libcurl.so.4") << "libcurl.so.4" << KeptBytes() << true;
}

// Writes the row's cut copy of damaged, or a FIFO in its place, into folder; true also when
// the row cuts nothing.
inline bool WriteCutLibrary(const QString& folder, const QString& damaged, const KeptBytes& kept, bool fifo)
{
    if (damaged.isEmpty())
        return true;
    if (fifo)
        return ::mkfifo(QFile::encodeName(QDir(folder).filePath(damaged)).constData(), 0600) == 0;
    const QString original = LoadedLibraryPath("libcurl.so.4", damaged);
    QFile from(original);
    if (original.isEmpty() || !from.open(QIODevice::ReadOnly))
        return false;
    const QByteArray whole = from.readAll();
    const qsizetype keptBytes = kept(whole);
    QFile to(QDir(folder).filePath(damaged));
    return keptBytes > 0 && keptBytes < whole.size() && to.open(QIODevice::WriteOnly)
        && to.write(whole.left(keptBytes)) == keptBytes;
}

// The current row's file name (empty for none) and whether its cut copy was written.
struct CutLibraryRow
{
    QString damaged;
    bool written = false;
};

// Writes the current row's cut copy of its library into folder.
inline CutLibraryRow WriteRowCutLibrary(const QString& folder)
{
    QFETCH(QString, damaged);
    QFETCH(KeptBytes, kept);
    QFETCH(bool, fifo);
    return {damaged, WriteCutLibrary(folder, damaged, kept, fifo)};
}

// This program's environment for a child that finds the libraries in folder before the system's.
inline QProcessEnvironment LibrariesFirstFrom(const QString& folder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_LIBRARY_PATH", folder);
    return environment;
}

// This program's environment for a child in which each open of a file named libcurl.so.4
// takes seconds, through the library at preload (SlowLibcurlOpen.cpp).
inline QProcessEnvironment WithSlowLibcurl(const QString& preload, int seconds)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_PRELOAD", preload);
    environment.insert("SLOW_LIBCURL_SECONDS", QString::number(seconds));
    // AddressSanitizer's runtime would refuse to start behind a library preloaded before it.
    const QString asan = environment.value("ASAN_OPTIONS");
    environment.insert("ASAN_OPTIONS", (asan.isEmpty() ? QString() : asan + ':') + "verify_asan_link_order=0");
    return environment;
}
