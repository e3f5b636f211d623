#!/usr/bin/env python3
"""Turns the published ONNX voice-activity model into the ggml layout whisper.cpp loads.

Only the standard library: a small protobuf walk finds the weight constants of the
16 kHz branch, which are then written in the library's order, convolution weights as
half floats. The output's size is checked so a different input can't slip through.

    voice_model_to_ggml.py MODEL.onnx OUT.bin [OUT.cpp SYMBOL]
"""
import hashlib
import struct
import sys

EXPECTED_SIZE = 885098
VERSION = (5, 1, 2)
GGML_MAGIC = 0x67676D6C

# (name in the ONNX graph, expected dims there, written as half floats)
TENSORS = [
    ("encoder.0.reparam_conv.weight", [128, 129, 3], True),
    ("encoder.0.reparam_conv.bias", [128], False),
    ("encoder.1.reparam_conv.weight", [64, 128, 3], True),
    ("encoder.1.reparam_conv.bias", [64], False),
    ("encoder.2.reparam_conv.weight", [64, 64, 3], True),
    ("encoder.2.reparam_conv.bias", [64], False),
    ("encoder.3.reparam_conv.weight", [128, 64, 3], True),
    ("encoder.3.reparam_conv.bias", [128], False),
    ("decoder.rnn.weight_ih", [512, 128], False),
    ("decoder.rnn.weight_hh", [512, 128], False),
    ("decoder.rnn.bias_ih", [512], False),
    ("decoder.rnn.bias_hh", [512], False),
    ("decoder.decoder.2.weight", [1, 128, 1], True),
    ("decoder.decoder.2.bias", [1], False),
    ("stft.forward_basis_buffer", [258, 1, 256], True),
]


def varint(buf, i):
    value, shift = 0, 0
    while True:
        byte = buf[i]
        i += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, i


def fields(buf):
    i = 0
    while i < len(buf):
        key, i = varint(buf, i)
        number, wire = key >> 3, key & 7
        if wire == 0:
            value, i = varint(buf, i)
        elif wire == 1:
            value, i = buf[i : i + 8], i + 8
        elif wire == 2:
            length, i = varint(buf, i)
            value, i = buf[i : i + length], i + length
        elif wire == 5:
            value, i = buf[i : i + 4], i + 4
        else:
            raise ValueError("unsupported protobuf wire type %d" % wire)
        yield number, wire, value


def read_tensor(buf):
    dims, name, dtype, raw, floats = [], "", 0, None, None
    for number, wire, value in fields(buf):
        if number == 1:
            if wire == 2:
                j = 0
                while j < len(value):
                    d, j = varint(value, j)
                    dims.append(d)
            else:
                dims.append(value)
        elif number == 2:
            dtype = value
        elif number == 4:
            floats = value
        elif number == 8:
            name = value.decode()
        elif number == 9:
            raw = value
    data = raw if raw is not None else floats
    if dtype != 1 or data is None:
        return None
    return name, dims, data


def constants(graph, path, found):
    """Collects float constants as (branch path, name) -> (dims, little-endian bytes)."""
    for number, _, value in fields(graph):
        if number == 5:
            t = read_tensor(value)
            if t:
                found[(path, t[0])] = (t[1], t[2])
        if number != 1:
            continue
        for n_number, _, attr in fields(value):
            if n_number != 5:
                continue
            attr_name = ""
            for a_number, _, a_value in fields(attr):
                if a_number == 1:
                    attr_name = a_value.decode()
            for a_number, _, a_value in fields(attr):
                if a_number == 5:
                    t = read_tensor(a_value)
                    if t:
                        found[(path, t[0])] = (t[1], t[2])
                elif a_number == 6:
                    constants(a_value, path + "/" + attr_name, found)


def convert(onnx_bytes):
    graph = None
    for number, _, value in fields(onnx_bytes):
        if number == 7:
            graph = value
    if graph is None:
        raise ValueError("no graph in the ONNX file")
    found = {}
    constants(graph, "", found)

    # The 16 kHz branch is the one whose first convolution takes 129 frequency bins.
    branches = {p for (p, n), (dims, _) in found.items()
                if n == "encoder.0.reparam_conv.weight" and dims == [128, 129, 3]}
    if len(branches) != 1:
        raise ValueError("expected exactly one 16 kHz branch, found %d" % len(branches))
    branch = branches.pop()

    out = bytearray()
    put = lambda *ints: out.extend(struct.pack("<%di" % len(ints), *ints))
    put(GGML_MAGIC)
    kind = b"silero-16k"
    put(len(kind))
    out.extend(kind)
    put(*VERSION)
    put(512, 64)  # window and context, in samples
    put(4)
    for cin, cout in [(129, 128), (128, 64), (64, 64), (64, 128)]:
        put(cin, cout, 3)
    put(128, 128)  # LSTM input and hidden size
    put(128, 1)  # final convolution in and out

    for name, dims, half in TENSORS:
        if (branch, name) not in found:
            raise ValueError("tensor %s is missing" % name)
        got_dims, data = found[(branch, name)]
        if got_dims != dims:
            raise ValueError("tensor %s has dims %s, expected %s" % (name, got_dims, dims))
        count = len(data) // 4
        values = struct.unpack("<%df" % count, data)
        if name.startswith("stft."):
            shape = list(reversed(dims))
        else:
            shape = list(reversed([d for d in dims if d != 1]))
        full = ("_model." + name).encode()
        put(len(shape), len(full), 1 if half else 0)
        put(*shape)
        out.extend(full)
        out.extend(struct.pack("<%d%s" % (count, "e" if half else "f"), *values))

    if len(out) != EXPECTED_SIZE:
        raise ValueError("converted model has %d bytes, expected %d" % (len(out), EXPECTED_SIZE))
    return bytes(out)


def write_cpp(path, symbol, data):
    digest = hashlib.sha256(data).hexdigest()
    lines = [
        "// Generated at build time from the pinned ONNX voice-activity model; not in the tree.",
        "#include <cstddef>",
        "#include <cstdint>",
        "",
        "namespace tavelin::captions {",
        "extern const std::uint8_t %s[];" % symbol,
        "extern const std::size_t %s_size;" % symbol,
        "extern const char %s_sha256[];" % symbol,
        "alignas(16) const std::uint8_t %s[] = {" % symbol,
    ]
    for i in range(0, len(data), 24):
        lines.append("    " + ",".join(str(b) for b in data[i : i + 24]) + ",")
    lines += [
        "};",
        "const std::size_t %s_size = %d;" % (symbol, len(data)),
        'const char %s_sha256[] = "%s";' % (symbol, digest),
        "}  // namespace tavelin::captions",
        "",
    ]
    with open(path, "w") as f:
        f.write("\n".join(lines))


def main(argv):
    if len(argv) not in (3, 5):
        sys.stderr.write(__doc__)
        return 2
    with open(argv[1], "rb") as f:
        data = convert(f.read())
    with open(argv[2], "wb") as f:
        f.write(data)
    if len(argv) == 5:
        write_cpp(argv[3], argv[4], data)
    print("voice model: %d bytes, sha256 %s" % (len(data), hashlib.sha256(data).hexdigest()))
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except ValueError as e:
        sys.stderr.write("voice_model_to_ggml: %s\n" % e)
        sys.exit(1)
