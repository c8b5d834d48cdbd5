#ifndef LINEINVARIANTS_H
#define LINEINVARIANTS_H

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <atomic>
#include <mutex>
#include <vector>

#include "tests/support/stallwatch.h"
#include "tools/bmssim/bmssimulator.h"

// What must hold on the line whatever its timing, and the record it is
// judged by. The worker notes each request of a schedule as it runs it and
// what the tool did meanwhile (every frame it wrote, every answer it took,
// every message it told); failures seen at their moment (a write told done,
// a value shown) are noted too. Once the line is quiet the record and the
// simulator's view of the line are judged:
//   d  no frame starts while a frame on the line is under way that the tool
//      heard: bytes of it reached the tool within the hold before it last
//      found the line quiet ahead of the frame, or waited unread in the
//      port's driver then (as the frame went out, where it did not look)
//      (a frame whose bytes stopped reaching the tool for the hold, held
//      back by the kernel or the scheduler on a busy machine, is bytes that
//      end no frame to it; bytes the driver showed only after that look came
//      after it, as did bytes handed over within the reaction slack, or
//      while this process was kept from running, before the driver was
//      counted, a moment after the tool's own look; a reply doubled back to
//      back is two frames), unless it
//      began too shortly before for the tool to have heard it;
//   e  after an answer settles a request, or a try runs out with no answer
//      taken, the next frame follows within the gap and a small allowance
//      (a try more for a unit seen answering after its try, though not
//      after a try its own whole reply met in time, and the time a busy
//      machine kept this process, or the tool's threads (its worker, and
//      the page asking for the next record), from running),
//      unless the port opened in between;
// and a history read's rows are judged by historyShown (c). Times are the
// simulator's clock (steady), which both threads read.
class LineInvariants
{
public:
    using Clock = BmsSimulator::Clock;

    // A step as the worker ran it: a request, or a change of the connection or the rate.
    struct Request {
        int step = 0;
        int unit = 0;
        int baud = 0;
        bool opensPort = false;       // the port opens for it, or it switches the port
        // Asked for as the answer before it came in (the history page's next
        // record): the line waits for it from that answer on.
        bool followsAnswer = false;
        int tryMs = 0;                // a try's time; 0: the run's
        Clock::time_point posted;     // when it was asked for
        Clock::time_point begin;
        Clock::time_point end = Clock::time_point::max();
        QStringList told;             // what the tool told the user while it ran
        // When the tool showed its unit silent or told the user it did not
        // answer while it ran, and how.
        struct Silence {
            Clock::time_point at;
            QString what;
        };
        QVector<Silence> silent{};
        // How long the page's thread had waited for a processor as it asked
        // (us; -1: unknown), for a request that follows an answer.
        qint64 postWaitedUs = -1;
        // A page took the bus over while it ran (a click, or the history
        // page asking again for a record its request lost): it was cut.
        bool takenOver = false;
    };
    // A frame the tool wrote, or an answer it took, with the request running then (-1: none).
    struct Event {
        Clock::time_point at;
        int request = -1;
        int unread = 0;  // a frame's: bytes its port's driver held unread as it went out
        // A frame's: when the tool last found the line quiet before it went
        // out (unset: it did not), and the bytes its port's driver held
        // unread then.
        Clock::time_point looked{};
        int lookUnread = 0;
        // How long the tool's thread had waited for a processor by then (us); -1: unknown.
        qint64 waitedUs = -1;
        // An answer's: the same of the page's thread (pageRunsOn()).
        qint64 pageWaitedUs = -1;
        // A frame's: how long the tool's thread had run and waited for a
        // processor by its look (us; -1: unknown or no look).
        qint64 lookBusyUs = -1;
        // An answer's: the frame the tool took, and how many reads it had
        // made by then (the last of them ended with that frame).
        QByteArray frame{};
        int reads = 0;
    };
    // Bytes the tool read off its port, and where they were in what the
    // simulator's terminals were handed: as the tool read them, the last of
    // them lay no further than `bound` in terminal `terminalThen` (what it
    // was handed less what the port's driver held); `opening` counts the
    // times the port closed before. Placed by placeReads() (-1: not placed).
    struct Read {
        Clock::time_point at;
        QByteArray bytes;
        int terminalThen = 0;
        qint64 bound = 0;
        int opening = 0;
        int terminal = -1;
        qint64 from = -1;
        qint64 to = -1;  // past its last byte
        qint64 busyUs = -1;  // the tool's thread's running and waiting by then
    };
    // Everything judged once the line is quiet.
    struct Run {
        int tryMs = 0;
        QVector<Request> requests;
        QVector<Event> sends;
        QVector<Event> answers;
        QVector<Read> reads;                   // in order
        QList<QByteArray> written;             // the simulator's: what each terminal was handed
        QVector<StallWatch::Stall> stalls;     // when this process was kept from running
        QList<QByteArray> frames;              // the simulator's: what the tool sent
        QList<Clock::time_point> arrivals;     // when each reached the simulator
        QList<BmsSimulator::LineFrame> line;   // what the bus put on the line
        QSet<int> spoilt;                      // the frames whose reply the line spoilt
    };

    // The reaction allowed the tool to a frame that begins as it writes (d):
    // a character time at the frame's rate and this slack. Measured on an
    // 8-core machine with 6-8 processes of this test beside other builds (a
    // load of 15-22), over 1,500 seeds: a race the tool could not have heard
    // never showed (between its last look at the line and its write lie
    // microseconds), while the overlaps the engine caused began 3.6-4.2 ms
    // (40 characters at 115200 baud) to 170 ms after the frame under way.
    // The slack leaves a thread a scheduler's slice between look and write.
    static constexpr qint64 kReactionSlackUs = 2000;
    // The quiet after bytes that end no frame, after which the tool may send.
    static constexpr qint64 kHoldUs = 100000;
    // The idle allowed after an answer beyond the gap (e): the hold after
    // bytes that end no frame (100 ms), the history page's round trip through
    // the GUI thread for its next record (under 15 ms nine times in ten under
    // that load), and scheduling.
    static constexpr qint64 kIdleAllowanceUs = 200000;

    explicit LineInvariants(int tryMs) : m_tryMs(tryMs) {}
    // The thread the page that asks for the next record runs on (StallWatch::currentThread()).
    void pageRunsOn(long thread) { m_pageThread = thread; }

    // When the tool can have seen `reply` begin: an adapter that hands the
    // line's bytes over in order holds a reply back behind a copy it was late with.
    static Clock::time_point seenBegun(const BmsSimulator::LineFrame &reply);
    static Clock::time_point seenEnd(const BmsSimulator::LineFrame &frame);
    static Clock::time_point readEnd(const Run &run, const BmsSimulator::LineFrame &frame);
    // The read placed in what terminal `terminal` was handed that carried
    // its byte `byte`; max() when none did.
    static Clock::time_point readOfByte(const Run &run, int terminal, qint64 byte);

    // The worker's record; every call is thread-safe.
    int begin(const Request &request);
    void end(int request, bool takenOver);
    int running() const;
    Request request(int id) const;
    // When the step's first frame went out; max() while none has.
    Clock::time_point firstSent(int step) const;
    // The tool found the line quiet, a frame to go out; `unread`: bytes its
    // port's driver held unread then.
    void looked(int unread);
    // A frame went out; `unread`: bytes its port's driver held unread then.
    void sent(int unread);
    // The tool read `bytes` off its port (see Read).
    void read(const QByteArray &bytes, int terminalThen, qint64 bound);
    // The tool's port closed: what it held unread is gone.
    void closed();
    // The tool took `frame` as an answer.
    void answered(const QByteArray &frame);
    // A message the tool showed the user, told of the running request.
    void told(const QString &text);
    // The tool showed the running request's unit silent, or told the user
    // it did not answer (`what`).
    void silent(const QString &what);
    // A failure seen at its moment: `invariant` is its letter.
    void fail(char invariant, const QString &text);
    QStringList failures() const;
    Run run() const;

    // Places the reads of `run` in what the terminals were handed: those of
    // one opening of the port are one stretch of a terminal's bytes, found by
    // their bytes, the latest that their bounds allow.
    static void placeReads(Run *run);
    static QStringList overAnswers(const Run &run);       // d
    static QStringList idleAfterAnswers(const Run &run);  // e
    static QStringList idleAfterLostTries(const Run &run);  // e
    // c: the rows of a history read (each row's cells after its number) against
    // the unit's records (theirs, in order; two may be alike); `toldCut`: the
    // page said the read was cut; `owed`: what put a fault on the line during
    // the read, empty when nothing did.
    static QStringList historyShown(const QList<QStringList> &rows, const QList<QStringList> &records, bool toldCut,
                                    const QString &owed);

private:
    static qint64 us(Clock::duration d);
    static QString at(const Run &run, Clock::time_point t);
    static Clock::time_point wrote(const Run &run, int frame);
    static qint64 reactionUs(const Run &run, int frame);
    static bool heard(const Run &run, int frame, const BmsSimulator::LineFrame &under);
    static bool carried(const Read &read, const BmsSimulator::LineFrame &f);
    static QList<BmsSimulator::LineFrame> copiesOf(const BmsSimulator::LineFrame &f);
    static qint64 quietUs(const Run &run, Clock::time_point from, Clock::time_point to);
    static QString sentName(const Run &run, int send);
    static bool readAsLate(const Run &run, const BmsSimulator::LineFrame &f, int unit);
    static bool seenLate(const Run &run, int unit, Clock::time_point before);
    static bool unitHeard(const Run &run, int unit, int frame, const BmsSimulator::LineFrame &reply);
    static bool seenTwice(const Run &run, int unit, Clock::time_point before);
    static bool repliedSince(const Run &run, int send, int unit, Clock::time_point before);
    static bool olderOwed(const Run &run, int frame, const BmsSimulator::LineFrame &reply);
    static Clock::time_point lastBegun(const Run &run, Clock::time_point before);
    static qint64 lateHoldUs(const Run &run, Clock::time_point before, Clock::time_point from);
    static bool answeredInTry(const Run &run, int send);
    static bool portOpenedBetween(const Run &run, int from, int to);
    static qint64 tryUs(const Run &run, int request);
    static Clock::time_point tryEnd(const Run &run, int send, bool awaited = true);
    // `mayBeLate`: the unit may hold the line a try more after `from` if it
    // was seen late before.
    static QString idleFailure(const Run &run, Clock::time_point from, int settledRequest, int next,
                               const QString &after, bool mayBeLate = true);
    static qint64 toolWaitedUs(const Run &run, Clock::time_point from, const Event &send);
    static qint64 pageWaitedUs(const Run &run, Clock::time_point from, const Request &following);
    static bool answeredInDoubt(const Run &run, int send);

    const int m_tryMs;
    std::atomic<long> m_pageThread{0};
    mutable std::mutex m_mutex;
    QVector<Request> m_requests;
    std::vector<int> m_running;  // the requests under way, innermost last
    QVector<Event> m_sends;
    Event m_look;  // the tool's last look at a quiet line, for the frame it sends next
    QVector<Event> m_answers;
    QVector<Read> m_reads;
    int m_closes = 0;
    StallWatch m_stallWatch;
    QStringList m_failures;
};

#endif
