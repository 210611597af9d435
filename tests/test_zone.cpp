// Zone files: which of a run's names a zone delegates, in the forms registries publish, and the
// files that must mark nothing.
#include "core/run/RunJournal.h"
#include "core/sources/ZoneFile.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <zlib.h>

#include <gtest/gtest.h>

namespace {

// Rows 1.. of the run, in this order.
const char* const RunNames[] = {"example.com",    "upper.com",     "glueonly.com", "dsonly.com", "inzone.com",  "relative.net",
                                "second.net",     "example.com.cn", "deep.cn",      "listed.sk",  "absent.com",  "中文.com"};

QList<JournalName> runNames()
{
    QList<JournalName> out;
    for (int i = 0; i < int(std::size(RunNames)); ++i)
        out.append(JournalName{i + 1, QString::fromUtf8(RunNames[i]), QString(), QString()});
    return out;
}

QStringList delegated(const ZoneScan& z)
{
    QStringList out;
    for (int row : z.rows)
        out << QString::fromUtf8(RunNames[row - 1]);
    out.sort();
    return out;
}

class Zones : public ::testing::Test {
protected:
    QString write(const char* name, const QByteArray& text, bool gzip = false)
    {
        const QString file = dir.filePath(QString::fromLatin1(name));
        if (gzip) {
            gzFile gz = gzopen(QFile::encodeName(file).constData(), "wb");
            gzwrite(gz, text.constData(), unsigned(text.size()));
            gzclose(gz);
        } else {
            QFile f(file);
            f.open(QIODevice::WriteOnly);
            f.write(text);
        }
        return file;
    }
    QTemporaryDir dir;
    ZoneNames names{runNames()};
};

// As CZDS gives .com: absolute names, lower case, tabs. Glue, DS and deeper names are no
// delegation of a name of the run.
const QByteArray ComZone = "com.\t900\tin\tsoa\ta.gtld-servers.net. nstld.verisign-grs.com. 1765584000 1800 900 604800 86400\n"
                           "com.\t172800\tin\tns\ta.gtld-servers.net.\n"
                           "example.com.\t172800\tin\tns\tns1.example.net.\n"
                           "example.com.\t172800\tin\tns\tns2.example.net.\n"
                           "UPPER.COM.\t172800\tIN\tNS\tNS1.UPPER.NET.\n"
                           "ns1.glueonly.com.\t172800\tin\ta\t192.0.2.1\n"
                           "glueonly.com.\t172800\tin\ta\t192.0.2.2\n"
                           "dsonly.com.\t86400\tin\tds\t12345 8 2 49FD46E6C4B45C55D4AC\n"
                           "dsonly.com.\t86400\tin\trrsig\tDS 8 2 86400 20261220 20261213 1 com. AbCd\n"
                           "sub.inzone.com.\t172800\tin\tns\tns1.x.net.\n"
                           "xn--fiq228c.com.\t172800\tin\tns\tns1.x.net.\n";

TEST_F(Zones, WhatADelegationIs)
{
    const struct {
        const char* file;
        QByteArray text;
        bool gzip;
        QStringList delegated;
        const char* origin;
        const char* serial;
    } cases[] = {
        {"com.zone", ComZone, false, Q({"example.com", "upper.com", "中文.com"}), "com", "1765584000"},
        {"com.zone.gz", ComZone, true, Q({"example.com", "upper.com", "中文.com"}), "com", "1765584000"},
        // $TTL, $ORIGIN, "@", an SOA over several lines, relative names, a blank owner.
        {"net.zone",
         "$TTL 3600\n$ORIGIN net.\n@ IN SOA a.example. b.example. (\n   2026121300 ; serial\n   1800 900 604800 86400 )\n"
         "@ NS a.example.\nrelative NS ns1.relative.org.\n   NS ns2.relative.org.\nSecond 3600 IN NS ns1.x.\n"
         "$ORIGIN deeper.net.\nsecond NS ns1.y. ; second.deeper.net: not one below net\n",
         false, Q({"relative.net", "second.net"}), "net", "2026121300"},
        // A second-level suffix: counted at the registrable level only.
        {"cn.zone",
         "$ORIGIN cn.\n@ 600 IN SOA ns.cnnic.cn. root.cnnic.cn. 2026121301 7200 3600 2419200 21600\n"
         "example.com NS ns1.x.\ndeep.example.com NS ns1.x.\ncom NS ns1.cnnic.\nDEEP IN 600 NS ns1.x.\n",
         false, Q({"deep.cn", "example.com.cn"}), "cn", "2026121301"},
        // A list of names, one a line (as .sk publishes them).
        {"sk.txt", "listed.sk\nother.sk.\n", false, Q({"listed.sk"}), "sk", ""},
        {"sk.txt.gz", "listed.sk\nother.sk.\n", true, Q({"listed.sk"}), "sk", ""},
    };
    for (const auto& c : cases) {
        const ZoneScan z = ScanZone(write(c.file, c.text, c.gzip), names);
        EXPECT_TRUE(z.error.isEmpty()) << c.file << ": " << z.error.toStdString();
        EXPECT_EQ(delegated(z), c.delegated) << c.file;
        EXPECT_EQ(z.origin, QString::fromLatin1(c.origin)) << c.file;
        EXPECT_EQ(z.serial, QString::fromLatin1(c.serial)) << c.file;
    }
    const ZoneScan net = ScanZone(dir.filePath(QStringLiteral("net.zone")), names);
    EXPECT_EQ(net.date, QDate(2026, 12, 13)) << "a serial of the date form dates the zone";
    EXPECT_EQ(net.evidence(), QStringLiteral("区域文件 net.zone: 2026121300"));
}

// Each of these is said with the file and line, and marks nothing.
TEST_F(Zones, FilesThatCannotBeReadMarkNothing)
{
    QByteArray big;
    for (int i = 0; i < 20000; ++i)
        big += "name" + QByteArray::number(i) + ".com.\t172800\tin\tns\tns1.example.net.\n";
    const QByteArray whole = ComZone + big;
    const QString gz = write("whole.gz", whole, true);
    QFile in(gz);
    in.open(QIODevice::ReadOnly);
    const QByteArray bytes = in.readAll();
    in.close();
    QByteArray binary(6, '\0');
    binary += "\x7f" "ELF";
    binary += QByteArray(3, '\0') + "binary\n";
    const struct {
        const char* file;
        QByteArray text;
        const char* error;
    } cases[] = {
        {"cut.gz", bytes.left(bytes.size() / 2), "文件不完整"},
        {"long.zone", ComZone + "long.com.\t172800\tin\ttxt\t\"" + QByteArray(1 << 20, 'x') + "\"\n", "第 12 行一行超过 64 KB"},
        {"binary.zone", binary, "第 1 行含有二进制数据"},
        {"noorigin.zone", "example NS ns1.example.net.\n", "第 1 行没有 SOA 或 $ORIGIN"},
        {"org.zone", "org. 900 in soa a.org. b.org. 1 2 3 4 5\nexample.org. 900 in ns ns1.x.\n", "区域 org 不是这次查询的域名类型"},
    };
    for (const auto& c : cases) {
        const ZoneScan z = ScanZone(write(c.file, c.text), names);
        EXPECT_TRUE(z.error.startsWith(QString::fromLatin1(c.file) + QStringLiteral(": "))) << z.error.toStdString();
        EXPECT_TRUE(z.error.contains(QString::fromUtf8(c.error))) << c.file << ": " << z.error.toStdString();
        EXPECT_TRUE(z.rows.empty()) << c.file;
    }
    const ZoneScan missing = ScanZone(dir.filePath(QStringLiteral("nowhere.zone")), names);
    EXPECT_TRUE(missing.error.contains(QStringLiteral("找不到区域文件")));

    // Stopped: nothing is marked either.
    const std::atomic<bool> stop{true};
    const ZoneScan stopped = ScanZone(gz, names, &stop);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_TRUE(stopped.rows.empty());
    EXPECT_EQ(delegated(ScanZone(gz, names)), Q({"example.com", "upper.com", "中文.com"}));
}

} // namespace

// A hostile zone naming two of the run's names again and again, alternating so that no record
// follows its own name: each is marked once, and what the scan keeps follows the run's names.
TEST_F(Zones, EachNameIsMarkedOnceHoweverOftenAZoneNamesIt)
{
    QByteArray text = "com. 900 IN SOA a. b. 1 2 3 4 5\n";
    for (int i = 0; i < 50000; ++i)
        text += "example.com. NS ns1.x.net.\nupper.com. NS ns1.x.net.\n";
    const ZoneScan z = ScanZone(write("alternating.zone.gz", text, true), names);
    ASSERT_TRUE(z.error.isEmpty()) << z.error.toStdString();
    EXPECT_EQ(delegated(z), Q({"example.com", "upper.com"}));
    EXPECT_EQ(z.rows.size(), 2u);
}
