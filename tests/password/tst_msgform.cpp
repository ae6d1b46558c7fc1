// The password notice: "Don't show this message again" switches it off through the settings file
// only when ticked and closed with "&Close".

#include "inifile.h"
#include "msgform.h"
#include "programpaths.h"
#include "settings.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// The three ways the notice is closed: its button, the Return key, or close() as the window's
// close box does.
enum class CloseWay { CloseButton, EnterKey, CloseBox };

class TestMsgForm : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void closingWritesTheSettingOnlyWhenTicked_data();
    void closingWritesTheSettingOnlyWhenTicked();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_settingsFile;
};

// Every test row gets a new folder, so a value written in one row is never read in the next.
void TestMsgForm::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_settingsFile = settingsFileFor(m_folder->path());
}

void TestMsgForm::closingWritesTheSettingOnlyWhenTicked_data()
{
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<CloseWay>("way");
    QTest::addColumn<QString>("stored");
    // "unset" is the default passed to readString below, so it means the key is absent from the
    // settings file.
    QTest::newRow("ticked and Close writes 0")
        << true << CloseWay::CloseButton << QStringLiteral("0");
    QTest::newRow("ticked and Enter writes 0") << true << CloseWay::EnterKey << QStringLiteral("0");
    QTest::newRow("unticked and Close writes nothing")
        << false << CloseWay::CloseButton << QStringLiteral("unset");
    QTest::newRow("ticked and the close box writes nothing")
        << true << CloseWay::CloseBox << QStringLiteral("unset");
}

void TestMsgForm::closingWritesTheSettingOnlyWhenTicked()
{
    QFETCH(bool, ticked);
    QFETCH(CloseWay, way);
    QFETCH(QString, stored);
    Settings settings(m_settingsFile);
    MsgForm form(settings);
    form.show();
    QCOMPARE(form.windowTitle(), QStringLiteral("Info"));
    // The box always starts unticked, whatever the row sets next.
    QVERIFY(!form.Check1->isChecked());
    form.Check1->setChecked(ticked);
    if (way == CloseWay::CloseButton)
        form.cmdClose->click();
    else if (way == CloseWay::EnterKey)
        QTest::keyClick(&form, Qt::Key_Return);
    else
        form.close();
    // The notice must be hidden whichever way it was closed. Only the value written to the
    // settings file differs between rows.
    QVERIFY(!form.isVisible());
    QCOMPARE(IniFile::readString(m_settingsFile, QStringLiteral("Appl"),
                                 QStringLiteral("ShowInfoPswMsg"), QStringLiteral("unset")),
             stored);
}

QTEST_MAIN(TestMsgForm)
#include "tst_msgform.moc"
