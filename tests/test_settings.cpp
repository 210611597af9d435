#include "core/settings/IniHelper.h"
#include "core/run/CheckEngine.h"
#include "support/TestSupport.h"

#include <QFile>

namespace {

const QString Main = QStringLiteral("Main");

class Settings : public TempDirTest {};

TEST_F(Settings, MissingFileGivesDefaultsAndCreatesNothing)
{
    EXPECT_EQ(ReadIniString(Main, QStringLiteral("OnTop"), QStringLiteral("1")), QStringLiteral("1"));
    EXPECT_EQ(ReadIniInteger(Main, QStringLiteral("Skin"), 1), 1);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Config.ini"))));
}

TEST_F(Settings, WriteCreatesSectionThenUpdatesInPlace)
{
    // Without a Config.ini here, the first change creates one in the user's config folder.
    ASSERT_TRUE(WriteIniString(Main, QStringLiteral("Who"), QStringLiteral("维护者")));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Config.ini"))));
    EXPECT_EQ(readFile(QStringLiteral("xdg-config/Quillmere/Config.ini")), QByteArray("[Main]\r\nWho=维护者\r\n"));
    EXPECT_EQ(ReadIniString(Main, QStringLiteral("Who"), {}), QStringLiteral("维护者"));
    // One in the current directory takes over (portable use).
    writeFile(QStringLiteral("Config.ini"), "; comment\r\n[Other]\r\nOnTop=9\r\n[main]\r\nonTop=1\r\nSkin=2\r\n");
    ASSERT_TRUE(WriteIniString(Main, QStringLiteral("OnTop"), QStringLiteral("0")));
    ASSERT_TRUE(WriteIniString(Main, QStringLiteral("isDoubleClickOpen"), QStringLiteral("1")));
    EXPECT_EQ(readFile(QStringLiteral("Config.ini")),
              QByteArray("; comment\r\n[Other]\r\nOnTop=9\r\n[main]\r\nOnTop=0\r\nSkin=2\r\nisDoubleClickOpen=1\r\n"));
    EXPECT_EQ(ReadIniString(QStringLiteral("Other"), QStringLiteral("OnTop"), {}), QStringLiteral("9"));
}

TEST_F(Settings, HandEditIsSeenAtNextRead)
{
    WriteIniString(Main, QStringLiteral("OnTop"), QStringLiteral("1"));
    writeFile(QStringLiteral("Config.ini"), "[Main]\nOnTop = \"0\"\n");
    EXPECT_EQ(ReadIniString(Main, QStringLiteral("OnTop"), QStringLiteral("1")), QStringLiteral("0"));
}

TEST_F(Settings, IntegerConversion)
{
    const struct {
        const char* stored;
        int expected;
    } cases[] = {{"3", 3}, {"0x3", 3}, {"0X1f", 31}, {"7", 7}, {"-4", -4}, {"abc", 1}, {"0x", 1}, {"", 1}, {"3.5", 1}, {"99999999999", 1}};
    for (const auto& c : cases) {
        writeFile(QStringLiteral("Config.ini"), QByteArray("[Main]\nSkin=") + c.stored + "\n");
        EXPECT_EQ(ReadIniInteger(Main, QStringLiteral("Skin"), 1), c.expected) << c.stored;
    }
}

TEST_F(Settings, GarbageFilesGiveDefaults)
{
    const QByteArray huge(10 * 1024, 'v');
    const QByteArray cases[] = {
        "garbage line\n=no key\n[[[\n",
        "OnTop=0\n", // no section
        QByteArray("\x00\xff\xfe\x01\x02[Main\x00\n\x80\x81", 12),
        "[Main]\nOther=" + huge + "\n",
    };
    for (const QByteArray& bytes : cases) {
        writeFile(QStringLiteral("Config.ini"), bytes);
        EXPECT_EQ(ReadIniString(Main, QStringLiteral("OnTop"), QStringLiteral("1")), QStringLiteral("1"));
        EXPECT_EQ(ReadIniInteger(Main, QStringLiteral("Skin"), 1), 1);
    }
    writeFile(QStringLiteral("Config.ini"), "[Main]\nWho=" + huge + "\n");
    EXPECT_EQ(ReadIniString(Main, QStringLiteral("Who"), {}).size(), huge.size());
}

TEST_F(Settings, UnreadableFileFailsSilently)
{
    // A directory where the file should be: neither readable nor writable as a file.
    ASSERT_TRUE(QDir().mkdir(path(QStringLiteral("Config.ini"))));
    EXPECT_EQ(ReadIniString(Main, QStringLiteral("OnTop"), QStringLiteral("1")), QString());
    EXPECT_EQ(ReadIniInteger(Main, QStringLiteral("Skin"), 1), -1);
    EXPECT_FALSE(WriteIniString(Main, QStringLiteral("OnTop"), QStringLiteral("1")));
}

TEST_F(Settings, MaintainerCodeIgnoresLetterCase)
{
    const struct {
        const char* who;
        bool on;
    } cases[] = {{"KIVO", true}, {"kivo", true}, {"KiVo", true}, {"", false}, {"kiv", false}, {"k i v o", false}};
    for (const auto& c : cases) {
        writeFile(QStringLiteral("Config.ini"), QByteArray("[Main]\nWho=") + c.who + "\n");
        EXPECT_EQ(IsMaintainerMode(), c.on) << c.who;
    }
    QFile::remove(path(QStringLiteral("Config.ini")));
    EXPECT_FALSE(IsMaintainerMode());

    // The code is a setting: the environment can replace the default.
    writeFile(QStringLiteral("Config.ini"), "[Main]\nWho=owl\n");
    qputenv("QUILLMERE_MAINTAINER_CODE", "Owl");
    EXPECT_TRUE(IsMaintainerMode());
    qunsetenv("QUILLMERE_MAINTAINER_CODE");
    EXPECT_FALSE(IsMaintainerMode());
}

} // namespace

namespace {
class EngineSettingsTest : public TempDirTest {};

TEST_F(EngineSettingsTest, DefaultsClampsAndUnreadableValues)
{
    EngineSettings d = EngineSettings::FromConfig(); // no file at all
    EXPECT_EQ(d.serverGapMs, 600);
    EXPECT_EQ(d.maxParallel, 16);
    EXPECT_TRUE(d.dnsPrecheck);
    EXPECT_EQ(d.dnsParallel, 32);
    EXPECT_TRUE(d.dnsServer.isEmpty());
    EXPECT_EQ(d.timeoutMs, 30000);
    EXPECT_TRUE(d.selfTest);
    writeFile(QStringLiteral("Config.ini"), "[Main]\nServiceTimeout=100000\n");
    EXPECT_EQ(EngineSettings::FromConfig().timeoutMs, 600000);

    const struct {
        const char* ini;
        int gap, parallel;
        bool dns, selfTest;
    } cases[] = {
        {"ServerGapMs=50\nMaxParallel=0\n", 100, 1, true, true},
        {"ServerGapMs=2500\nMaxParallel=500\nDnsPrecheck=0\nServerSelfTest=0\n", 2500, 64, false, false},
        {"ServerGapMs=fast\nMaxParallel=\nDnsPrecheck=yes\nServerSelfTest=off\n", 600, 16, true, true},
        {"ServerGapMs= 700 \nMaxParallel=8\n", 700, 8, true, true},
        {"ServerGapMs=9000000\n", 60000, 16, true, true},
    };
    for (const auto& c : cases) {
        writeFile(QStringLiteral("Config.ini"), QByteArray("[Main]\n") + c.ini);
        const EngineSettings s = EngineSettings::FromConfig();
        EXPECT_EQ(s.serverGapMs, c.gap) << c.ini;
        EXPECT_EQ(s.maxParallel, c.parallel) << c.ini;
        EXPECT_EQ(s.dnsPrecheck, c.dns) << c.ini;
        EXPECT_EQ(s.selfTest, c.selfTest) << c.ini;
    }
}
} // namespace
