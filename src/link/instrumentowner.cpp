/*
 * Runs requests against the Link one at a time on a thread of its own, handing each result back on
 * the owner's thread. enqueue queues a request, and startNext lends the link and its serial
 * control to the worker thread and posts the job there. runOnWorker runs the job, gives the link
 * back and posts finished, which runs `done` and starts the next request. m_generation marks
 * stopped requests so that their late finished calls are ignored. m_stop ends a job's waits, and
 * m_returned tells stopRunning that the link is back.
 */
#include "instrumentowner.h"

#include "blockingwaits.h"

#include <utility>

InstrumentOwner::InstrumentOwner(Link &link, QObject *parent)
    : QObject(parent),
      m_link(link),
      m_worker(new QObject)
{
    // Lambdas posted to m_worker with a queued connection run on m_thread.
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.setObjectName(QStringLiteral("instrument"));
    m_thread.start();
}

InstrumentOwner::~InstrumentOwner()
{
    // The link must be back on this thread before the worker thread is quit.
    stop();
    m_thread.quit();
    m_thread.wait();
}

void InstrumentOwner::enqueue(QObject *receiver, std::function<void(Link &)> job,
                              std::function<void()> done)
{
    m_queue.push_back({receiver, std::move(job), std::move(done)});
    startNext();
}

void InstrumentOwner::startNext()
{
    // One request at a time: the next one is started from finished() or stop(receiver).
    if (m_running)
        return;
    if (m_queue.empty()) {
        emit idle();
        return;
    }
    // `done` and what it holds stay on this thread: only the job goes to the worker.
    m_current = std::move(m_queue.front());
    m_queue.pop_front();
    m_running = true;
    // Reset for each request, so a cancel() of the previous request does not end this one.
    m_stop = false;
    m_returned = false;
    // Only the thread an object lives on may give it away: the worker hands them back itself.
    m_link.Comm1.moveToThread(&m_thread);
    m_link.moveToThread(&m_thread);
    QMetaObject::invokeMethod(
        m_worker,
        [this, job = m_current.job, generation = m_generation, decide = m_decide] {
            runOnWorker(job, generation, decide);
        },
        Qt::QueuedConnection);
}

void InstrumentOwner::runOnWorker(const std::function<void(Link &)> &job, int generation,
                                  const std::function<ParityDecision()> &decide)
{
    {
        const BlockingWaits blocking(m_stop);
        m_link.setParityDecision([this] { return askParity(); });
        job(m_link);
        m_link.setParityDecision(decide);
    }
    // Moved back before m_returned is set, so stopRunning() goes on only once the link belongs to
    // the owner's thread again.
    m_link.moveToThread(thread());
    m_link.Comm1.moveToThread(thread());
    m_returned = true;
    QMetaObject::invokeMethod(
        this, [this, generation] { finished(generation); }, Qt::QueuedConnection);
}

void InstrumentOwner::finished(int generation)
{
    // A stopped request has been taken care of by stop().
    if (generation != m_generation)
        return;
    // Taken out first: `done` may queue the next request.
    const Request request = std::exchange(m_current, {});
    m_running = false;
    // A receiver destroyed meanwhile leaves its QPointer null, and its `done` is skipped.
    if (request.receiver)
        request.done();
    startNext();
}

void InstrumentOwner::report(const QPointer<QObject> &receiver, std::function<void()> action)
{
    QMetaObject::invokeMethod(
        this,
        [receiver, action = std::move(action)] {
            if (receiver)
                action();
        },
        Qt::QueuedConnection);
}

void InstrumentOwner::cancel()
{
    m_queue.clear();
    // The generation stays the same, so the stopped request's finished() still runs its `done`.
    if (m_running)
        m_stop = true;
}

void InstrumentOwner::stop()
{
    m_queue.clear();
    stopRunning();
}

void InstrumentOwner::stop(const QObject *receiver)
{
    std::erase_if(m_queue,
                  [receiver](const Request &queued) { return queued.receiver == receiver; });
    if (!m_running || m_current.receiver != receiver)
        return;
    stopRunning();
    // stopRunning() cleared m_running, so a request queued by another receiver starts here.
    startNext();
}

void InstrumentOwner::stopRunning()
{
    ++m_generation;
    if (!m_running)
        return;
    m_stop = true;
    // The running request's waits look at the flag after each slice; no event may run here.
    while (!m_returned)
        QThread::msleep(1);
    m_running = false;
    m_current = {};
}

void InstrumentOwner::setParityDecision(std::function<ParityDecision()> decide)
{
    m_decide = std::move(decide);
    // While a request runs, the link's decision is askParity(), which reads m_decide only when it
    // is asked.
    if (!m_running)
        m_link.setParityDecision(m_decide);
}

ParityDecision InstrumentOwner::askParity()
{
    struct Answer
    {
        std::atomic_bool ready{false};
        ParityDecision decision = ParityDecision::Fail;
    };
    const auto answer = std::make_shared<Answer>();
    // m_decide runs on the owner's thread; the shared Answer outlives this call if a stop returns
    // first.
    QMetaObject::invokeMethod(
        this,
        [this, answer] {
            if (m_decide)
                answer->decision = m_decide();
            answer->ready = true;
        },
        Qt::QueuedConnection);
    // Polled every BlockingWaits::SliceMs; a stop returns Fail without waiting for the answer.
    while (!answer->ready) {
        if (m_stop)
            return ParityDecision::Fail;
        QThread::msleep(BlockingWaits::SliceMs);
    }
    return answer->decision;
}
