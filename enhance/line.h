// A value alone on its cache line. A counter that every participant of a
// pass updates (the next run of rows to hand out) would otherwise share its
// line with values they all read throughout the pass: each update would take
// the line from their caches, and their next reads would fetch it back from
// the updater's.
#pragma once

template <class T>
struct alignas(64) LineAlone {
  T v;
};
static_assert(sizeof(LineAlone<int>) == 64, "nothing else on the line");
