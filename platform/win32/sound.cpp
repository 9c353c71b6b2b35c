/*
 * Plays 16-bit stereo at 44100 Hz through waveOut, from a ring of fixed buffers. After snd_open
 * succeeds, snd_submit copies each block into the next slot and queues it, and the device marks
 * the header done once played. No callback is used: snd_queued and snd_submit poll those marks,
 * and a slot is refilled only when done.
 */
#include "platform/sound.h"

#include <cstdio>
#include <cstring>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <mmsystem.h>

// Why the last open failed, for the player.
static char snd_why[200];
const char *snd_error(void) { return snd_why; }

namespace {

HWAVEOUT wo;
WAVEHDR wh[SND_SLOTS];
s16 wbuf[SND_SLOTS][SND_SLOT_FRAMES * 2];
int wnext;  // next header in turn

// The device sets WHDR_DONE from its own thread.
int done(int i) { return (((volatile WAVEHDR *)&wh[i])->dwFlags & WHDR_DONE) != 0; }

}  // namespace

int snd_open(void) {
  if (wo) return 1;
  WAVEFORMATEX fmt{};
  fmt.wFormatTag = WAVE_FORMAT_PCM;
  fmt.nChannels = 2;
  fmt.nSamplesPerSec = 44100;
  fmt.wBitsPerSample = 16;
  fmt.nBlockAlign = 4;
  fmt.nAvgBytesPerSec = 44100 * 4;
  MMRESULT r = waveOutOpen(&wo, WAVE_MAPPER, &fmt, 0, 0, CALLBACK_NULL);
  if (r != MMSYSERR_NOERROR) {
    snprintf(snd_why, sizeof snd_why, "aucune sortie du son utilisable (waveOut, erreur %u)", (unsigned)r);
    wo = nullptr;
    return 0;
  }
  memset(wh, 0, sizeof wh);
  // Done means free, so unused slots start that way: snd_queued gives 0 and the first submit finds
  // its slot ready.
  for (WAVEHDR &h : wh) h.dwFlags = WHDR_DONE;
  wnext = 0;
  return 1;
}

void snd_close(void) {
  if (!wo) return;
  // Hands back the buffers still queued, since a queued header cannot be unprepared.
  waveOutReset(wo);
  for (WAVEHDR &h : wh)
    if (h.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(wo, &h, sizeof h);
  waveOutClose(wo);
  wo = nullptr;
}

int snd_is_open(void) { return wo != nullptr; }

int snd_queued(void) {
  if (!wo) return 0;
  int busy = 0;
  for (int i = 0; i < SND_SLOTS; i++) busy += !done(i);
  return busy;
}

void snd_pause(int on) {
  if (!wo) return;
  if (on) waveOutPause(wo);
  else waveOutRestart(wo);
}

int snd_submit(const s16 *lr, int n) {
  if (!wo || n <= 0) return 0;
  if (n > SND_SLOT_FRAMES) n = SND_SLOT_FRAMES;
  if (snd_queued() > SND_MAX_QUEUED || !done(wnext)) return 0;
  WAVEHDR &h = wh[wnext];
  // Still prepared from its last turn; this must precede the memset, which wipes the flag.
  if (h.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(wo, &h, sizeof h);
  memcpy(wbuf[wnext], lr, (size_t)n * 4);
  memset(&h, 0, sizeof h);
  h.lpData = (LPSTR)wbuf[wnext];
  h.dwBufferLength = (DWORD)n * 4;
  if (waveOutPrepareHeader(wo, &h, sizeof h) != MMSYSERR_NOERROR) {
    // With its flags left clear, the slot would count as queued for good.
    h.dwFlags = WHDR_DONE;
    return 0;
  }
  if (waveOutWrite(wo, &h, sizeof h) != MMSYSERR_NOERROR) {
    waveOutUnprepareHeader(wo, &h, sizeof h);
    h.dwFlags = WHDR_DONE;
    return 0;
  }
  wnext = (wnext + 1) % SND_SLOTS;
  return 1;
}
