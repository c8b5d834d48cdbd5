/*
 * Runs the request engine in a worker thread against the simulated bus and collects its signals as
 * text. Work reaches the engine through its event queue, by run(), which waits for it, or by
 * post(), which does not. Signals come back through the queue of the fixture's own thread, so they
 * are recorded only when that thread handles its events. g_config.linkState, read from both
 * threads, tells settle() and waitIdle() whether a request is under way.
 */
#include "tests/support/enginefixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QTest>

#include "core/global_function.h"
#include "core/globalconfig.h"
#include "mainwindow/startup.h"
#include "mainwindow/writerelay.h"
#include "protocol/bms_records.h"
#include "protocol/serial_bms.h"
#include "protocol/task_bms.h"

namespace {

// The request plan's tries and interval with a shorter timeout: an unanswered
// request costs less than half the time, and a reply 300 ms late still counts.
constexpr RetryPlan kShortPlan{kRequestPlan.tries, 600, kRequestPlan.interval};

QString text(const QString &v)
{
    return v;
}
QString text(int v)
{
    return QString::number(v);
}
QString text(uint8_t v)
{
    return QString::number(v);
}
// Without this overload a bool would be promoted to int and recorded as 1 or 0.
QString text(bool v)
{
    return v ? "true" : "false";
}

template <class... Args>
QString format(const char *name, Args... args)
{
    // Arguments 3 and true give "name(3,true)", no arguments "name()". Both places are filled in
    // one call, so a "%1" inside an argument's text stays as it is.
    const QStringList parts = {text(args)...};
    return QString("%1(%2)").arg(name, parts.join(','));
}

} // namespace

EngineFixture::EngineFixture()
{
    qRegisterMetaType<unsigned char>("uint8_t");
    dataInit();
    // On failure the engine and the relay stay null, so a test must look at started() before it
    // uses either.
    if (!sim.start())
        return;
    m_engine = new Task_Bms;
    // Qt lets only the thread an object lives in move it away, so this is done here, before the
    // worker runs.
    m_engine->moveToThread(&m_thread);
    m_writes = new WriteRelay(m_engine, &m_receiver);
    // The deletion is carried out in the worker as it ends, so the engine dies in its own thread
    // and is gone once wait() returns.
    QObject::connect(&m_thread, &QThread::finished, m_engine, &QObject::deleteLater);
    m_thread.start();
    recordSignals();
    // This blocks until the worker has run it, so it would hang if the thread were not started
    // yet.
    usePort(sim.portName());
    m_started = true;
}

EngineFixture::~EngineFixture()
{
    // The worker ends before the simulator stops, so a request still under way keeps its bus. If
    // the thread was never started, both calls return at once.
    m_thread.quit();
    m_thread.wait();
    sim.stop();
    // The state is global and would make the next fixture look busy.
    g_config.linkState = LINK_IDLE;
}

void EngineFixture::run(const std::function<void()> &work)
{
    // Not to be called from the worker itself, which would then wait for itself forever.
    QMetaObject::invokeMethod(m_engine, work, Qt::BlockingQueuedConnection);
    // Delivers the signals queued for this thread, so that events() is up to date when run()
    // returns.
    QCoreApplication::sendPostedEvents();
}

// A call that runs nested inside the wait of a queued request finds the bus
// busy, and the next one is posted behind it.
bool EngineFixture::settle(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Starts as true, so a timeout of 0, which has expired at once, gives false without a look at
    // the bus.
    bool busy = true;
    while (busy && !deadline.hasExpired())
        run([&busy] { busy = g_config.linkState.load() != LINK_IDLE; });
    return !busy;
}

void EngineFixture::shortenRequestPlan()
{
    run([this] { m_engine->setRequestPlan(kShortPlan); });
}

bool EngineFixture::waitIdle(int timeoutMs)
{
    // A result taken here may make this thread ask for more, whose result arrives only in a later
    // round; one idle moment therefore proves little.
    for (int i = 0; i < 3; ++i) {
        QTest::qWait(20);
        // An idle link may still have requests queued behind it in the worker; settle() lets those
        // run.
        if (!QTest::qWaitFor([] { return g_config.linkState == LINK_IDLE; }, timeoutMs) || !settle(timeoutMs))
            return false;
        QCoreApplication::processEvents();
    }
    return true;
}

void EngineFixture::post(const std::function<void()> &work)
{
    // `work` runs after this has returned, so whatever it captures by reference must live until
    // then.
    QMetaObject::invokeMethod(m_engine, work, Qt::QueuedConnection);
}

void EngineFixture::usePort(const QString &portName)
{
    run([this, portName] { m_engine->serial()->setPortSettings(portName, "115200"); });
}

void EngineFixture::append(const QString &event)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events << event;
}

QStringList EngineFixture::events() const
{
    // The caller gets a copy, which signals recorded later do not change.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_events;
}

void EngineFixture::clearEvents()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.clear();
}

// Taken in this thread, as the pages take them: a signal the worker emits is
// queued here in order with the records it handed over.
void EngineFixture::recordSignals()
{
    // m_receiver as the context object is what brings the call into this thread. A signal with an
    // argument type that no text() overload takes does not compile here until one is added.
    auto record = [this](const char *name, auto signal) {
        QObject::connect(m_engine, signal, &m_receiver,
                         [this, name](auto... args) { append(format(name, args...)); });
    };
    record("sig_refUi_0x44", &Task_Bms::sig_refUi_0x44);
    record("sig_refUi_0x45", &Task_Bms::sig_refUi_0x45);
    record("sig_setBmsLinkStatus", &Task_Bms::sig_setBmsLinkStatus);
    record("sig_setBmsBasicInfo", &Task_Bms::sig_setBmsBasicInfo);
    record("sig_setBmsProArgData", &Task_Bms::sig_setBmsProArgData);
    record("sig_setBmsPackArgData", &Task_Bms::sig_setBmsPackArgData);
    record("sig_setBmsAdjData", &Task_Bms::sig_setBmsAdjData);
    record("sig_setBmsModuleData", &Task_Bms::sig_setBmsModuleData);
    record("sig_setBmsTimeData", &Task_Bms::sig_setBmsTimeData);
    record("sig_setBmsVersionData", &Task_Bms::sig_setBmsVersionData);
    record("sig_setBmsDebugData", &Task_Bms::sig_setBmsDebugData);
    record("sig_setDVData", &Task_Bms::sig_setDVData);
    record("sig_setDPData", &Task_Bms::sig_setDPData);
    record("sig_setHistory", &Task_Bms::sig_setHistory);
    record("sig_historyMissed", &Task_Bms::sig_historyMissed);
    record("sig_showInfomation", &Task_Bms::sig_showInfomation);
    record("sig_showCritical", &Task_Bms::sig_showCritical);
    record("sig_setUpgradePlan", &Task_Bms::sig_setUpgradePlan);
    record("sig_upgradePass", &Task_Bms::sig_upgradePass);
    record("sig_upgradeNg", &Task_Bms::sig_upgradeNg);
    record("sig_getSubDataRight", &Task_Bms::sig_getSubDataRight);
    record("sig_firstOpenComPollResult", &Task_Bms::sig_firstOpenComPollResult);
    record("sig_setAllArgProcess", &Task_Bms::sig_setAllArgProcess);
    record("sig_setAllArgEnded", &Task_Bms::sig_setAllArgEnded);
    record("sig_addRealTab", &Task_Bms::sig_addRealTab);
    record("sig_scanProgress", &Task_Bms::sig_scanProgress);
}
