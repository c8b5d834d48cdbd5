#ifndef LINEANSWERS_H
#define LINEANSWERS_H

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

#include "tests/support/lineinvariants.h"

// What the record of a run says of the answers (LineInvariants::Run, its
// reads placed): which frame a reply the tool took answers, whether a reply
// came whole and when the tool read it, what stood on the line as a frame
// went out. Two invariants are judged by it:
//   b  a value shown is what the unit held when it formed the reply the
//      tool took: that reply (found where the tool read it in what its
//      terminal was handed; a reply knows the frame it answers) answers a
//      frame of the request, or of an earlier request of the same unit and
//      key where no request of that unit in between took a reply to its own
//      frame (a read may be one answer behind after a copy);
//   h  on a step whose unit answered a try within its time (the reply
//      intact, once, handed to the tool within the try), with nothing of its
//      key standing (every earlier frame of that unit and key, the tool's or
//      another master's, was answered before the try's frame went out or the
//      unit answered a later frame before then; no copy of that unit's last
//      answer could still come where the request is a write, a command, a
//      calibration or a history record) and no other master on the line
//      during the step, the request is taken on that try (and a Set, command
//      or calibration told done); a unit that answered is never shown silent
//      nor told "它没有应答"/"没有应答"; a request is refused as unanswered
//      only after a question went out and went unanswered; after a unit
//      comes back from a silence, its first request is answered within one
//      question and the request (at most 2 frames). (The request's own
//      earlier tries do not stand: an answer to any of them is its own.
//      Bytes that made no frame, which may be another master's request,
//      leave every key in doubt until the unit answered a frame sent after
//      them. A unit answered when the tool had read its whole reply, to the
//      last frame sent to it or to one of the request's own, before it was
//      shown or told silent.)
// Frames a unit answered are known by the simulator's record, never by
// time: a reply knows the frame it answers, and the tool's reads are placed
// in what its terminal was handed.
class LineAnswers
{
public:
    using Run = LineInvariants::Run;
    using Clock = LineInvariants::Clock;
    using LineFrame = BmsSimulator::LineFrame;

    // What a request of the run is to the judges, as its step asked it.
    struct Asked {
        QString name;          // as a failure names it: "step 3 (write 1806 = 700, unit 1)"
        QByteArray key;        // its own frames' address byte, order and start register; empty: no request
        bool judged = false;   // it ran to its end as itself: no click or change of the line cut it
        bool proven = false;   // a write, command, calibration or history record: proven before it repeats
        bool shows = false;    // a read whose values are shown
        // Whether a message tells the user it was done; none for a read.
        std::function<bool(const QString &told)> isDone;
    };

    explicit LineAnswers(const Run &run);

    QStringList shownAnswers(const QVector<Asked> &asked) const;  // b
    QStringList heardAnswers(const QVector<Asked> &asked) const;  // h

    // The frame a register frame's bytes start, whole with a valid check, at
    // `at`: its length; -1 when none does.
    static int frameAt(const QByteArray &bytes, int at);

private:
    bool paired() const;
    QByteArray bytesOf(const LineFrame &f) const;
    // Line frame `l`'s bytes as handed over are the frame (as many copies) whole.
    bool intact(int l) const { return m_intact.at(l); }
    // Its unit, order and start register (empty: bytes that made no frame).
    QByteArray keyOf(int l) const { return m_key.at(l); }
    int unitOf(int l) const;
    // When the tool read the last byte of line frame `l` (of its first
    // copy); max() if it did not.
    Clock::time_point readWhole(int l) const { return m_read.at(l); }
    bool wholeFrames(const LineFrame &f) const;
    Clock::time_point readOf(const LineFrame &f) const;
    // The unit's reply to frame `frame`, when one came once and whole; -1 otherwise.
    int onlyReply(int frame) const;
    // Whether the tool took an answer of `unit`, before `before`, to a frame
    // that reached it after `since`.
    bool tookLater(int unit, Clock::time_point since, Clock::time_point before) const;
    // Whether `unit` answered whole a frame after frame `after` (or one that
    // reached it after `since`), and the tool read it before `before`.
    bool answeredLater(int unit, int after, Clock::time_point since, Clock::time_point before) const;
    // Why frame `frame` of request `request` went out with something of its
    // key standing or in doubt; empty when nothing was.
    QString standing(int request, int frame, const Asked &asked) const;
    // Why no other master's frame, bytes that made no frame or copy of
    // another frame could meet request `request`'s try of frame `frame`
    // until its reply `reply` was read; empty when none could.
    QString metInTry(int request, int frame, int reply) const;
    // Whether the request took an answer of its key after frame `frame`
    // before it sent another.
    bool takenOn(int request, int frame, const Asked &asked) const;
    qint64 tryUs(int request, int frame, const Asked &asked) const;
    QStringList answeredInTime(int request, const Asked &asked) const;
    QStringList toldSilent(int request, const Asked &asked) const;
    QString backFromSilence(int request, const QVector<Asked> &asked) const;
    // The line frame answer `answer` took, by where the read that ended it
    // lay; -1 when it cannot be found.
    int takenFrame(int answer) const;
    // When the request's first frame went out (max() when none did).
    Clock::time_point firstSent(int request) const;
    Clock::time_point freshSince(int request, const QVector<Asked> &asked) const;
    bool tookOwn(int request) const;
    QString at(Clock::time_point t) const;
    QString frameName(int frame) const;

    const Run &m_run;
    // Per line frame:
    QVector<bool> m_intact;
    QVector<QByteArray> m_key;
    QVector<Clock::time_point> m_read;
    QVector<int> m_taken;  // per answer: the line frame it took (-1: not found)
};

#endif
