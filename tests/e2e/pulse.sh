# A private PulseAudio server for one test, sourced after harness.sh.
#
#   source "$(dirname "$0")/pulse.sh"
#   pulse_start DIR      # a server whose files live in DIR; exports PULSE_SERVER
#   paplay --device=mic F    # speaks into the microphone (mic.monitor is the default source)
#   paplay F                 # what the computer plays (the speakers' monitor is what parec reads)
#   pulse_stop
#
# It has two null sinks, "speakers" (48 kHz stereo, the default sink) and "mic" (48 kHz mono),
# and DIR/asoundrc sends ALSA's default device (and so PortAudio's) to it; editor_launch copies
# that file into the editor's home. Every sound client of a test sets PULSE_SERVER, so none
# starts a server of its own.

PULSE_PID=""
PULSE_DIR=""

pulse_start() {  # DIR
  harness_need pulseaudio pactl paplay
  PULSE_DIR="$1"
  mkdir -p "$PULSE_DIR/run"
  chmod 700 "$PULSE_DIR/run"
  XDG_RUNTIME_DIR="$PULSE_DIR/run" HOME="$PULSE_DIR" pulseaudio -n --daemonize=no \
    --exit-idle-time=-1 --use-pid-file=no \
    -L "module-native-protocol-unix auth-anonymous=1" \
    -L "module-null-sink sink_name=speakers rate=48000 channels=2" \
    -L "module-null-sink sink_name=mic rate=48000 channels=1" \
    >"$PULSE_DIR/pulse.log" 2>&1 &
  PULSE_PID=$!
  HARNESS_PIDS+=("$PULSE_PID")
  local end=$((SECONDS + HARNESS_WAIT))
  until [ -S "$PULSE_DIR/run/pulse/native" ]; do
    kill -0 "$PULSE_PID" 2>/dev/null || harness_fail "pulseaudio ended: $(cat "$PULSE_DIR/pulse.log")"
    ((SECONDS < end)) || harness_fail "pulseaudio never opened its socket"
    sleep 0.05
  done
  export PULSE_SERVER="unix:$PULSE_DIR/run/pulse/native"
  harness_until pactl info >/dev/null 2>&1 || harness_fail "pulseaudio does not answer"
  pactl set-default-sink speakers
  pactl set-default-source mic.monitor
  printf 'pcm.!default { type pulse }\nctl.!default { type pulse }\n' >"$PULSE_DIR/asoundrc"
  # With HOME=DIR a client of its own (the probe) reads it too.
  cp "$PULSE_DIR/asoundrc" "$PULSE_DIR/.asoundrc"
}

pulse_stop() {
  [ -n "$PULSE_PID" ] || return 0
  kill -TERM "$PULSE_PID" 2>/dev/null || true
  wait "$PULSE_PID" 2>/dev/null || true
  PULSE_PID=""
}
