// Quick save states: the whole console in one file, written under a
// temporary name and moved over the target, loaded all or nothing.
#pragma once
#include "core/state.h"
#include "core/types.h"

// French text of the last failure, for the caller to show; kept on success.
extern const char *etat_erreur;

// 1 on success; 0 with etat_erreur set, the older file at path untouched.
int etat_sauver(const char *path, int value);
// 1 on success with *value = the number given to the save (when value is not
// null); 0 with etat_erreur set and the machine exactly as it was.
int etat_charger(const char *path, int *value);

// The state buffer, main thread only. It always holds the last image built:
// after a load, successful or not, the machine as it was just before it.
extern u8 *etat_sb;
extern u64 etat_sb_len;

enum {
  ETAT_HEADER = 32,
  ETAT_VERSION = 1,
  ETAT_LAYOUT = 2623280,  // the machine sections with the BIOS and the 8 bytes after I/O
  ETAT_CPU = 304,
  ETAT_GTE = 256,
  ETAT_IO = 1272,
};

// The one StateFn: appends while saving, copies the next bytes while loading.
void etat_io(void *data, size_t size);
// A complete image of the current machine in the state buffer, header included.
void etat_snapshot(int value);
// A 32-byte header for the current disc and build, value in the last field.
void etat_head_fill(u8 *header, int value);
// Walks the machine sections and the device state functions through st_io.
void etat_machine(int loading);
