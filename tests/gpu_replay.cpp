/*
 * Runs a line-based text script against the GPU emulation: lines send command words or pixels,
 * compare VRAM with expected values, or write PNG images. The file entry point reads the whole
 * script and hands it to the text one, which returns the collected failure messages, so an empty
 * string means nothing failed. GPU state is global and carries over between lines and calls until
 * a reset line, so the order of lines matters.
 */
#include "gpu_replay.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "graphics/gpu.h"
#include "shell/capture.h"

static u32 hex(const std::string &s) { return (u32)strtoul(s.c_str(), nullptr, 16); }

std::string gpu_replay_text(const std::string &text, const std::string &name) {
  std::istringstream in(text);
  std::string line, out;
  int ln = 0;
  // Captures ln by reference, so each message carries the number of the line being run.
  auto fail = [&](const std::string &m) { out += name + ":" + std::to_string(ln) + ": " + m + "\n"; };
  while (std::getline(in, line)) {
    ln++;
    size_t hashpos = line.find('#');
    if (hashpos != std::string::npos) line.resize(hashpos);
    std::istringstream ls(line);
    std::vector<std::string> t;
    for (std::string w; ls >> w;) t.push_back(w);
    if (t.empty()) continue;
    const std::string &op = t[0];
    if (op == "reset") {
      gpu_reset();
    } else if (op == "gp0") {
      for (size_t i = 1; i < t.size(); i++) gpu_gp0(hex(t[i]));
    } else if (op == "gp1" && t.size() == 2) {
      gpu_gp1(hex(t[1]));
    } else if (op == "load" && t.size() >= 5) {
      int x = atoi(t[1].c_str()), y = atoi(t[2].c_str()), w = atoi(t[3].c_str()), h = atoi(t[4].c_str());
      if ((int)t.size() != 5 + w * h) {
        fail("load: " + std::to_string(w * h) + " pixels expected");
        // Nothing has reached the GPU yet, so a wrong pixel count leaves no transfer half fed, and
        // the script goes on.
        continue;
      }
      gpu_gp0(0xA0000000);
      gpu_gp0((u32)y << 16 | (u32)x);
      gpu_gp0((u32)h << 16 | (u32)w);
      for (int i = 0; i < w * h; i += 2) {
        // Two pixels go in each word, the first in the low half. An odd total pads the last word
        // with 0: 3x1 sends two words.
        u32 lo = hex(t[5 + i]), hi = i + 1 < w * h ? hex(t[6 + i]) : 0;
        gpu_gp0(hi << 16 | lo);
      }
    } else if (op == "expect" && t.size() == 4) {
      int x = atoi(t[1].c_str()), y = atoi(t[2].c_str());
      // Coordinates wrap at the VRAM edges: x = 1024 reads column 0.
      u16 want = (u16)hex(t[3]), got = gpu_vram[(y & 511) * VRAM_W + (x & 1023)];
      if (got != want) {
        char m[96];
        snprintf(m, sizeof m, "pixel (%d,%d) = %04x, attendu %04x", x, y, got, want);
        fail(m);
      }
    } else if (op == "expect_rect" && t.size() == 6) {
      int x = atoi(t[1].c_str()), y = atoi(t[2].c_str()), w = atoi(t[3].c_str()), h = atoi(t[4].c_str());
      u16 want = (u16)hex(t[5]);
      int bad = 0;
      char m[128] = "";
      for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) {
          u16 got = gpu_vram[((y + j) & 511) * VRAM_W + ((x + i) & 1023)];
          // bad++ runs only on a mismatch, so the first wrong pixel is described and the rest are
          // just counted.
          if (got != want && !bad++)
            snprintf(m, sizeof m, "pixel (%d,%d) = %04x, attendu %04x", x + i, y + j, got, want);
        }
      if (bad) fail(std::string(m) + " (" + std::to_string(bad) + " pixels faux)");
    } else if (op == "expect_count" && t.size() == 3) {
      u16 want = (u16)hex(t[1]);
      int n = atoi(t[2].c_str()), got = 0;
      for (int i = 0; i < VRAM_W * VRAM_H; i++) got += gpu_vram[i] == want;
      if (got != n) fail("compte de " + t[1] + " = " + std::to_string(got) + ", attendu " + t[2]);
    } else if (op == "png" && t.size() == 3) {
      std::string path = std::string(ZEL_BINARY_DIR) + "/" + t[2];
      if (t[1] == "display") {
        grab_live();
        grab_save_png_buf(path.c_str(), grab_fb, grab_fb_w, grab_fb_h);
      } else {
        static u32 pix[VRAM_W * VRAM_H];
        for (int i = 0; i < VRAM_W * VRAM_H; i++) {
          u16 v = gpu_vram[i];
          // Widens 5-bit channels to 0xRRGGBB with red from the low bits: 0x001F becomes 0xF80000.
          pix[i] = (u32)(v & 31) << 19 | (u32)((v >> 5) & 31) << 11 | (u32)((v >> 10) & 31) << 3;
        }
        grab_save_png_buf(path.c_str(), pix, VRAM_W, VRAM_H);
      }
    } else {
      // Known directives with the wrong number of arguments also end here.
      fail("directive inconnue : " + line);
    }
  }
  return out;
}

std::string gpu_replay_file(const std::string &path) {
  std::ifstream f(path);
  if (!f) return path + ": illisible\n";
  std::stringstream ss;
  ss << f.rdbuf();
  // Without a slash, npos + 1 wraps to 0 and the whole path is kept.
  std::string name = path.substr(path.find_last_of('/') + 1);
  return gpu_replay_text(ss.str(), name);
}
