/*
 * Plays 16-bit stereo sound from a ring of slots. The main thread copies blocks in with
 * snd_submit, and SDL's audio thread takes them out in the same order through fill. No lock is
 * used: each slot's done flag says which side owns it.
 */
#include "platform/sound.h"

#include <atomic>
#include <cstdio>
#include <cstring>

// Why the last open failed, for the player.
static char snd_why[200];
const char *snd_error(void) { return snd_why; }

#include <SDL.h>

namespace {

struct Slot {
  s16 lr[SND_SLOT_FRAMES * 2];
  int n;    // frames queued
  int pos;  // frames already played (callback only)
  // 1: the main thread may fill the slot; 0: the callback owns lr, n and pos.
  std::atomic<int> done{1};
};

Slot slots[SND_SLOTS];
SDL_AudioDeviceID dev;
int next_slot;  // next slot to fill (main thread)
int play_slot;  // slot being played (callback)

// Plays the slots in turn; a slot is handed back (done) once fully played.
void fill(void *, Uint8 *out, int len) {
  s16 *o = (s16 *)out;
  int want = len / 4;
  while (want > 0) {
    Slot &s = slots[play_slot];
    // Nothing queued: the rest of the buffer becomes silence, and play_slot stays, so the next
    // submitted block is picked up there.
    if (s.done.load(std::memory_order_acquire)) {
      memset(o, 0, (size_t)want * 4);
      return;
    }
    // With 1024 frames wanted and 600 left in the slot, 600 are copied and the next slot supplies
    // 424.
    int take = s.n - s.pos;
    if (take > want) take = want;
    memcpy(o, s.lr + s.pos * 2, (size_t)take * 4);
    o += take * 2;
    want -= take;
    s.pos += take;
    if (s.pos >= s.n) {
      // From here the main thread may refill the slot, so s must not be touched again.
      s.done.store(1, std::memory_order_release);
      play_slot = (play_slot + 1) % SND_SLOTS;
    }
  }
}

}  // namespace

int snd_open(void) {
  if (dev) return 1;
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    snprintf(snd_why, sizeof snd_why, "aucune sortie du son utilisable (%s)", SDL_GetError());
    return 0;
  }
  for (Slot &s : slots) s.done.store(1);
  // No callback runs while the device is closed, so both indexes can be reset without care.
  next_slot = play_slot = 0;
  SDL_AudioSpec want{}, have{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = fill;
  // No format change is allowed, so SDL converts if needed and fill can count on 4-byte frames.
  dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!dev) {
    snprintf(snd_why, sizeof snd_why, "périphérique du son impossible à ouvrir (%s)", SDL_GetError());
    return 0;
  }
  // SDL opens devices paused.
  SDL_PauseAudioDevice(dev, 0);
  return 1;
}

void snd_close(void) {
  if (!dev) return;
  SDL_CloseAudioDevice(dev);
  dev = 0;
}

int snd_is_open(void) { return dev != 0; }

void snd_pause(int on) {
  if (dev) SDL_PauseAudioDevice(dev, on);
}

int snd_queued(void) {
  int busy = 0;
  for (Slot &s : slots) busy += !s.done.load(std::memory_order_acquire);
  return busy;
}

// Returns 0 without waiting when the queue is full, so the caller can offer the block again later.
int snd_submit(const s16 *lr, int n) {
  if (!dev || n <= 0) return 0;
  if (n > SND_SLOT_FRAMES) n = SND_SLOT_FRAMES;
  Slot &s = slots[next_slot];
  if (snd_queued() > SND_MAX_QUEUED || !s.done.load(std::memory_order_acquire)) return 0;
  memcpy(s.lr, lr, (size_t)n * 4);
  s.n = n;
  s.pos = 0;
  // Must come last: the release makes samples, n and pos visible to the callback before it sees
  // the slot as ready.
  s.done.store(0, std::memory_order_release);
  next_slot = (next_slot + 1) % SND_SLOTS;
  return 1;
}
