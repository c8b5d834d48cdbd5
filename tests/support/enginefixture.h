#ifndef ENGINEFIXTURE_H
#define ENGINEFIXTURE_H

#include <QByteArray>
#include <QStringList>
#include <QThread>
#include <functional>
#include <mutex>

#include "tools/bmssim/bmssimulator.h"

class Task_Bms;
class WriteRelay;

// A simulated bus on a pseudo-terminal and the request engine in a worker thread
// of its own, its port set to the bus, with the write relay the main window
// puts in front of it. Records every signal of the engine in the order the GUI
// (this) thread receives it. Starts from the default global state.
class EngineFixture
{
public:
    EngineFixture();
    ~EngineFixture();
    EngineFixture(const EngineFixture &) = delete;
    EngineFixture &operator=(const EngineFixture &) = delete;

    bool started() const { return m_started; }
    Task_Bms *engine() const { return m_engine; }

    // Runs `work` in the worker thread and returns once it has returned and this
    // thread has taken what the worker handed over meanwhile (records, signals).
    void run(const std::function<void()> &work);
    // Queues `work` into the worker thread.
    void post(const std::function<void()> &work);
    // Returns once every request queued so far has run and this thread has
    // taken what it handed over; false when the bus stays busy for `timeoutMs`.
    bool settle(int timeoutMs = 60000);
    // The pages' write requests go through this, as in the main window.
    WriteRelay &writes() { return *m_writes; }
    // A shorter request timeout than the tool's (same tries and interval), for
    // tests whose subject is not the plan nor any time that depends on it.
    void shortenRequestPlan();
    // Lets queued results reach the GUI thread and what they ask for reach the
    // worker, then waits until the worker has finished it; false when the bus
    // stays busy for `timeoutMs`.
    bool waitIdle(int timeoutMs = 20000);
    // Points the engine's port at another bus.
    void usePort(const QString &portName);

    // The engine's signals so far, as "name(arg,arg)", in emission order.
    QStringList events() const;
    void clearEvents();

    BmsSimulator sim;

private:
    void recordSignals();
    void append(const QString &event);

    QThread m_thread;
    Task_Bms *m_engine = nullptr;
    WriteRelay *m_writes = nullptr;
    QObject m_receiver;  // lives in this thread: the signals are taken here
    bool m_started = false;
    mutable std::mutex m_mutex;
    QStringList m_events;
};

#endif
