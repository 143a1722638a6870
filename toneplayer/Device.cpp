// The tone player's ALSA stream.

#include "toneplayer/Device.h"

#include <alsa/asoundlib.h>

#include <cerrno>
#include <climits>

#include "platform/sound/ToneRenderer.h"

constexpr unsigned LatencyMicros = 20000;  // ALSA's buffer: an edge is heard within 20 ms

static snd_pcm_t* Pcm = nullptr;  // the open stream, or null

// S16_LE mono at the tone's rate, the buffer the latency asks for.  The
// stream starts by itself once its buffer in whole periods is written
// (snd_pcm_set_params sets the start threshold so).
static int Configure(ToneDeviceSizes& sizes) {
  snd_pcm_uframes_t bufferSize = 0, periodSize = 0;
  int error = snd_pcm_set_params(Pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, ToneSampleRate, 1,
                                 LatencyMicros);
  if (error == 0) error = snd_pcm_get_params(Pcm, &bufferSize, &periodSize);
  if (error == 0 && (periodSize == 0 || bufferSize > INT_MAX)) error = -EINVAL;
  if (error < 0) return error;
  sizes.periodFrames = periodSize < MaxPeriodFrames ? int(periodSize) : MaxPeriodFrames;
  sizes.startFrames = int(bufferSize / periodSize * periodSize);
  sizes.bufferFrames = int(bufferSize);
  return 0;
}

int DeviceOpen(ToneDeviceSizes& sizes) {
  int error = snd_pcm_open(&Pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
  if (error < 0) {
    Pcm = nullptr;
    return error;
  }
  error = Configure(sizes);
  if (error < 0) DeviceClose();
  return error;
}

int DeviceSetUp(ToneDeviceSizes& sizes) { return Configure(sizes); }

int DeviceRoom() {
  snd_pcm_sframes_t room = snd_pcm_avail_update(Pcm);
  return room > INT_MAX ? INT_MAX : int(room);
}

// A full stream says EAGAIN: that is no error here.
int DeviceWrite(const int16_t* samples, int frames) {
  snd_pcm_sframes_t taken = snd_pcm_writei(Pcm, samples, snd_pcm_uframes_t(frames));
  if (taken == -EAGAIN) return 0;
  return int(taken);
}

// The silence of a start after a given-up set-up is a period short of the
// threshold, so the stream may still be waiting for it.
void DeviceStart() {
  if (snd_pcm_state(Pcm) == SND_PCM_STATE_PREPARED) snd_pcm_start(Pcm);
}

int DeviceStop() {
  snd_pcm_drop(Pcm);
  return snd_pcm_prepare(Pcm);
}

int DeviceRelease() { return snd_pcm_hw_free(Pcm); }

int DeviceRecover(int error) { return snd_pcm_recover(Pcm, error, 1); }

void DeviceClose() {
  if (Pcm != nullptr) {
    snd_pcm_drop(Pcm);
    snd_pcm_close(Pcm);
    Pcm = nullptr;
  }
  snd_config_update_free_global();
}

const char* DeviceErrorText(int error) { return snd_strerror(error); }

int DevicePollDescriptors(pollfd* descriptors, int space) {
  int count = snd_pcm_poll_descriptors(Pcm, descriptors, unsigned(space));
  return count < 0 ? 0 : count;
}

void DeviceTakeEvents(pollfd* descriptors, int count) {
  unsigned short events = 0;
  snd_pcm_poll_descriptors_revents(Pcm, descriptors, unsigned(count), &events);
}
