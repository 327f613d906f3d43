/*
 * Turns barrier impulses, finished commands and refused commands into journal entries through the
 * three signals the constructor subscribes to. An acting barrier impulse records nothing itself
 * but leaves its channel in barrier_channel_, which the command notification that follows takes
 * and clears, so the command's entry carries that barrier. A command with no barrier pending takes
 * operator_channel_, which RunFrom swaps, with the outcome prefix, for the length of one trigger.
 */
#include "journal/impulse_recorder.h"

#include "protocol/run_time_text.h"

namespace bz {

// Lane, start number and run time are each added only when the report has them; a stop on lane 2
// for number 9 reads "Stopp Bahn 2 Nr. 9 = " followed by RunTimeText's text.
std::string CommandOutcomeText(const RaceCommandReport& report) {
  std::string text;
  switch (report.command) {
    case CommandButton::Start:
      text = "Start";
      break;
    case CommandButton::Stop:
      text = "Stopp";
      break;
    case CommandButton::Reset:
      text = "Reset";
      break;
    case CommandButton::Accident:
      text = "Unfall";
      break;
  }
  if (report.lane) text += " Bahn " + std::to_string(LaneNumber(*report.lane));
  if (!report.start_number.empty()) text += " Nr. " + report.start_number;
  if (report.elapsed_ms) text += " = " + RunTimeText(*report.elapsed_ms);
  return text;
}

// Acts gives an empty text, and TakeBarrierImpulse never asks for it. CommandInactive is the one
// verdict whose text depends on the barrier.
std::string VerdictText(Barrier barrier, BarrierVerdict verdict) {
  switch (verdict) {
    case BarrierVerdict::Acts:
      break;
    case BarrierVerdict::LineOff:
      return kOutcomeLineOff;
    case BarrierVerdict::Rule:
      return kOutcomeRule;
    case BarrierVerdict::LockedOut:
      return kOutcomeLockedOut;
    case BarrierVerdict::Blocked:
      return kOutcomeBlocked;
    case BarrierVerdict::CommandInactive:
      return barrier == Barrier::Start ? kOutcomeStartInactive : kOutcomeStopInactive;
  }
  return {};
}

ImpulseRecorder::ImpulseRecorder(ImpulseJournal& journal, LightBarriers& barriers,
                                 RaceControl& race, const TickCounter& ticks)
    : journal_(journal), ticks_(ticks) {
  barriers.OnImpulse +=
      [this](LightBarriers&, const BarrierImpulse& impulse) { TakeBarrierImpulse(impulse); };
  race.OnCommandDone +=
      [this](RaceControl&, const RaceCommandReport& report) { TakeCommand(report); };
  race.OnCommandRefused +=
      [this](RaceControl&, const RaceCommandReport& report) { TakeRefusal(report); };
}

void ImpulseRecorder::TakeBarrierImpulse(const BarrierImpulse& impulse) {
  const ImpulseChannel channel = impulse.barrier == Barrier::Start ? ImpulseChannel::StartBarrier
                                                                   : ImpulseChannel::FinishBarrier;
  if (impulse.verdict == BarrierVerdict::Acts) {
    // The command runs next and is recorded with this barrier as its channel.
    barrier_channel_ = channel;
    return;
  }
  // Only a LineOff impulse is recorded as used; an impulse that did nothing while its line was on
  // stays open for a correction.
  const bool unused = impulse.verdict != BarrierVerdict::LineOff;
  // The impulse's own tick is preferred; without one, the tick counter's present value is taken.
  last_recorded_ = journal_.Record(channel, impulse.tick ? *impulse.tick : ticks_.Now(),
                                   VerdictText(impulse.barrier, impulse.verdict), unused);
}

void ImpulseRecorder::TakeCommand(const RaceCommandReport& report) {
  // Clearing the pending barrier channel here makes a later command with no barrier impulse before
  // it fall back to the operator channel.
  const ImpulseChannel channel = barrier_channel_ ? *barrier_channel_ : operator_channel_;
  barrier_channel_.reset();
  last_recorded_ = journal_.Record(channel, report.tick, prefix_ + CommandOutcomeText(report));
}

// A barrier impulse its command refused stays unused, with the reason, for a correction.
void ImpulseRecorder::TakeRefusal(const RaceCommandReport& report) {
  const ImpulseChannel channel = barrier_channel_ ? *barrier_channel_ : operator_channel_;
  barrier_channel_.reset();
  // Only a barrier-triggered refusal leaves an unused entry; a refused key, button or correction
  // is recorded as used.
  const bool unused =
      channel == ImpulseChannel::StartBarrier || channel == ImpulseChannel::FinishBarrier;
  last_recorded_ = journal_.Record(channel, report.tick, prefix_ + report.refused, unused);
}

int ImpulseRecorder::RunFrom(ImpulseChannel channel, const std::function<void()>& trigger,
                             std::string prefix) {
  // Restore's destructor puts back the outer channel and prefix, so a nested RunFrom or an
  // exception from trigger leaves the recorder as it was.
  struct Restore {
    ImpulseRecorder& recorder;
    ImpulseChannel channel;
    std::string prefix;
    ~Restore() {
      recorder.operator_channel_ = channel;
      recorder.prefix_ = std::move(prefix);
    }
  } restore{*this, operator_channel_, std::move(prefix_)};
  operator_channel_ = channel;
  prefix_ = std::move(prefix);
  // Reset so the result covers only this trigger: when it records nothing, 0 comes back.
  last_recorded_ = 0;
  trigger();
  return last_recorded_;
}

}  // namespace bz
