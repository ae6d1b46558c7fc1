#pragma once
// One write of the calibration dates as the window and veltra-calib both run it: the password
// gate (asked once per run), the record entry, the re-check of the serial number ("#R"), "WR",
// "WW", "EW1", the check that reads the dates back, the verdict and the completed entry.
//
// Contract:
// - The session reaches the instrument only through its runner: each step on the wire is one
//   job, and the session goes on when its `done` comes. The window's and the tool's runners are
//   requests of their InstrumentOwner: the session's thread never waits for the instrument.
// - Everything else (the gate, the record, the questions, the result) runs on the session's
//   thread, between jobs: the record's connection belongs to that thread.
// - The front end asks and shows through WriteQuestions; the session decides. One write at a
//   time: start() while one runs is a programming error.
// - Times the session stamps come from the clock it is given.

#include "calibrationwrite.h"
#include "clock.h"
#include "recordentry.h"
#include "recordsettings.h"
#include "writegate.h"

#include <QTime>

#include <functional>
#include <memory>
#include <optional>

class WriteRecorder;

// Runs `job` with the instrument, then `done` with its outcome on the session's thread.
using InstrumentRunner = std::function<void(std::function<Outcome(Link &)> job,
                                            std::function<void(const Outcome &)> done)>;

// What one write is asked to do.
struct WriteOrder
{
    DateRequest asked;
    // The serial number the front end shows: the instrument must still be that one.
    QString serialShown;
    RecordSettings record;
    // Where the instrument sits, when the front end knows better than the link's port number.
    std::optional<std::optional<int>> port;
    QString device;
};

struct WriteResult
{
    enum class End {
        PasswordFile, // the password file cannot be read: nothing was sent
        WrongPassword, // refused, and kept in the record as such
        Stopped, // a step before the check was not done and the check did not follow
        Checked, // the check ran: `checked` says whether its "WR" was answered
    };
    End end = End::Stopped;
    // The first step of the write that was not done (Done when none): declined, refused, a
    // failed command, not recorded.
    Outcome written;
    Outcome checked;
    WriteReport report;
    // Why the record could not keep the write; empty when it did.
    QString recordError;
    RecordEntry entry;
    // When the write ended, on the session's clock.
    QTime endedAt;

    bool verified() const { return end == End::Checked && report.verified.value_or(false); }
};

class WriteQuestions
{
public:
    virtual ~WriteQuestions() = default;
    virtual void passwordFileError(const PasswordFileResult &file) = 0;
    // No password is set.
    virtual void noPassword() { }
    // The password typed; none when none was given.
    virtual std::optional<QString> askPassword() = 0;
    // The last word before the instrument is written: false declines.
    virtual bool confirmWrite() = 0;
    // The write's steps have ended in this outcome, before the check.
    virtual void writeEnded(const Outcome &outcome) { Q_UNUSED(outcome) }
    // Whether the check follows a step that was not done (the user declined, the firmware is too
    // old, a command failed): it then shows what the instrument holds.
    virtual bool checksAfterStop() const { return false; }
    // Before the check: `then` goes on, with an expiration date to compare as well when the
    // read-back holds one though none was asked for.
    virtual void beforeCheck(const std::function<void(std::optional<QDate>)> &then)
    {
        then(std::nullopt);
    }
    virtual void finished(const WriteResult &result) = 0;
};

class WriteSession
{
public:
    // The gate asks for the password held in passwordFile.
    WriteSession(CalibrationCore &core, RecordSource source, const Clock &clock,
                 InstrumentRunner runner, const QString &passwordFile);
    ~WriteSession();
    WriteSession(const WriteSession &) = delete;
    WriteSession &operator=(const WriteSession &) = delete;

    // Runs one write; the front end hears of each step through `questions`, which must live
    // until its finished() has come.
    void start(WriteQuestions &questions, const WriteOrder &order);
    bool running() const { return m_questions != nullptr; }
    WriteGate &gate() { return m_gate; }

private:
    void written(const Outcome &outcome);
    void check(const std::optional<QDate> &alsoWhenHeld);
    void finish(WriteResult::End end, const Outcome &checked = {});
    // The job of one step of m_write on the wire.
    void runStep(const std::function<Outcome(CalibrationWrite &)> &step,
                 std::function<void(const Outcome &)> done);

    CalibrationCore &m_core;
    RecordSource m_source;
    const Clock &m_clock;
    InstrumentRunner m_run;
    WriteGate m_gate;
    WriteQuestions *m_questions = nullptr;
    // The result of the running write, as far as it has come.
    WriteResult m_result;
    std::unique_ptr<WriteRecorder> m_recorder;
    std::unique_ptr<CalibrationWrite> m_write;
};
