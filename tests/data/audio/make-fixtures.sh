#!/usr/bin/env bash
# Regenerates the audio fixtures with sox (mp3 output needs the libsox-fmt-mp3 package).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
# 0.2 s of a 440 Hz sine at amplitude 0.5, mono, 44.1 kHz, in every container the engine reads.
sox -n -r 44100 -c 1 -b 16 tone.wav synth 0.2 sine 440 vol 0.5
sox tone.wav -C 3 tone.ogg
sox tone.wav -t ogg -C 3 tone.oga
sox tone.wav -C 128 tone.mp3
# Stereo with the tone on the left channel only, and a 22.05 kHz file for default frequencies.
sox -n -r 44100 -c 2 -b 16 left.wav synth 0.2 sine 440 sine 440 vol 0.5 remix 1 0
sox -n -r 22050 -c 1 -b 16 tone22k.wav synth 0.2 sine 440 vol 0.5
# Not audio at all.
printf 'not a sound file\n' > broken.wav
