/*
 * Drives one calibration write through a chain of callbacks. start() sets up the recorder, passes
 * the password gate and gets confirmation, then hands the firmware, identity and read-back checks
 * to the runner as one job. That job's done announces the entry and queues the dates as a second
 * job. written() decides whether a verify job follows, and finish() builds the WriteResult, clears
 * the session and reports last. Each path out of start() ends in finish(), as long as the runner
 * and beforeCheck() call their continuations.
 */
#include "writesession.h"

#include "writerecorder.h"

#include <utility>

WriteSession::WriteSession(CalibrationCore &core, RecordSource source, const Clock &clock,
                           InstrumentRunner runner, const QString &passwordFile)
    : m_core(core),
      m_source(source),
      m_clock(clock),
      m_run(std::move(runner)),
      m_gate(passwordFile)
{ }

// A write cut short (the window closed while it waited) still completes its entry.
WriteSession::~WriteSession() = default;

void WriteSession::start(WriteQuestions &questions, const WriteOrder &order)
{
    Q_ASSERT(!running());
    m_questions = &questions;
    // A fresh recorder for each write. finish() resets it, so errorText() and entry() describe
    // this write alone.
    m_recorder = std::make_unique<WriteRecorder>(m_core, m_source, order.record);
    if (order.port)
        m_recorder->setPlace(*order.port, order.device);

    // The gate decides before anything reaches the instrument. NoPassword only tells the front end
    // and goes on.
    const WriteGate::Check access = m_gate.check();
    switch (access.step) {
    case WriteGate::Step::FileError:
        questions.passwordFileError(access.file);
        finish(WriteResult::End::PasswordFile);
        return;
    case WriteGate::Step::NoPassword:
        questions.noPassword();
        break;
    case WriteGate::Step::AskPassword: {
        const std::optional<QString> typed = questions.askPassword();
        // A cancelled prompt (no value) and a wrong answer both end here.
        if (!typed || !m_gate.answer(*typed)) {
            // The refusal itself is kept in the record.
            m_recorder->refusePassword(order.asked);
            finish(WriteResult::End::WrongPassword);
            return;
        }
        break;
    }
    case WriteGate::Step::Passed:
        break;
    }

    // The write keeps a raw pointer to the recorder. finish() resets m_write before m_recorder, so
    // the recorder outlives it.
    m_write = std::make_unique<CalibrationWrite>(m_core, order.asked, m_recorder.get());
    if (!questions.confirmWrite()) {
        // Declining still passes through written() with the write's own outcome, so
        // checksAfterStop() can have the instrument's dates read back.
        m_write->decline();
        written(m_write->report().outcome);
        return;
    }
    runStep(
        [serialShown = order.serialShown](CalibrationWrite &write) {
            // Each check runs only when the one before was done, so the job returns the first
            // failing step's outcome.
            Outcome outcome = write.checkFirmware();
            if (outcome.done())
                outcome = write.checkIdentity(serialShown);
            if (outcome.done())
                outcome = write.readHeld();
            return outcome;
        },
        [this](const Outcome &opened) {
            // The entry is stored here, on this thread, before anything is written.
            const Outcome announced = opened.done() ? m_write->announce() : opened;
            // A failed check or a failed announcement skips sending the dates and goes straight to
            // written().
            if (!announced.done()) {
                written(announced);
                return;
            }
            runStep([](CalibrationWrite &write) { return write.sendDates(); },
                    [this](const Outcome &sent) { written(sent); });
        });
}

void WriteSession::runStep(const std::function<Outcome(CalibrationWrite &)> &step,
                           std::function<void(const Outcome &)> done)
{
    // The job captures only the CalibrationWrite. finish() destroys it only after the last done
    // has come.
    CalibrationWrite *write = m_write.get();
    m_run([write, step](Link &) { return step(*write); }, std::move(done));
}

void WriteSession::written(const Outcome &outcome)
{
    m_result.written = outcome;
    m_questions->writeEnded(outcome);
    // Nothing was written, or to another instrument than the one shown: nothing to check.
    if (outcome.kind == Outcome::Kind::NotRecorded
        || outcome.kind == Outcome::Kind::InstrumentChanged
        || (!outcome.done() && !m_questions->checksAfterStop())) {
        finish(WriteResult::End::Stopped);
        return;
    }
    // The verify job runs only when beforeCheck() calls back. The default calls back at once with
    // no extra expiration date.
    m_questions->beforeCheck([this](const std::optional<QDate> &alsoWhenHeld) {
        runStep([alsoWhenHeld](CalibrationWrite &write) { return write.verify(alsoWhenHeld); },
                [this](const Outcome &checked) { finish(WriteResult::End::Checked, checked); });
    });
}

void WriteSession::finish(WriteResult::End end, const Outcome &checked)
{
    // m_write is null when the gate stopped the write, so the report stays default-constructed.
    if (m_write) {
        m_write->end();
        m_result.report = m_write->report();
    }
    m_result.end = end;
    m_result.checked = checked;
    m_result.recordError = m_recorder->errorText();
    m_result.entry = m_recorder->entry();
    m_result.endedAt = m_clock.timeOfDay();
    // The result and the questions are taken out before finished() runs. A start() made from
    // inside finished() then finds the session idle and an empty m_result.
    const WriteResult result = std::exchange(m_result, {});
    WriteQuestions *questions = std::exchange(m_questions, nullptr);
    m_write.reset();
    m_recorder.reset();
    questions->finished(result);
}
