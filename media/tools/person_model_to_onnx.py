"""Turns the pinned person-segmentation model (TFLite, fp16) into ONNX for OpenCV's dnn reader.

    person_model_to_onnx.py MODEL.tflite OUT.onnx
    person_model_to_onnx.py --reference MODEL.tflite PICTURE.png OUT.bin

The flatbuffer is read by hand (no TFLite runtime here). Weights go fp16 -> fp32 and
NHWC -> NCHW; SAME padding becomes explicit uneven pads; depthwise convolutions become grouped
convolutions; the custom transposed convolution becomes ConvTranspose. The input is
"pixel_values" 1x3x256x256 (RGB in 0..1) and the output "alphas" 1x1x256x256 with its shape
declared, which OpenCV 4.6 needs.

--reference runs the TFLite graph itself in numpy (NHWC, float64) on a picture sampled to
256 x 256 by nearest pixels as the program samples it, and writes the alphas as little-endian
float32: the tests compare the converted network with it.
"""
import hashlib
import struct
import sys

import numpy as np

MODEL_SIZE = 249024
MODEL_SHA256 = "8d13b7fae74af625c641226813616a2117bd6bca19eb3b75574621fc08557f27"

ADD, AVERAGE_POOL_2D, CONV_2D, DEPTHWISE_CONV_2D, DEQUANTIZE = 0, 1, 3, 4, 6
LOGISTIC, MUL, RELU, RESIZE_BILINEAR, CUSTOM, HARD_SWISH = 14, 18, 19, 23, 32, 117
FLOAT32, FLOAT16, INT32 = 0, 1, 2
SAME, VALID = 0, 1


class Table:
    """One flatbuffer table: fields by index, absent fields read as their default."""

    def __init__(self, data, pos):
        self.d = data
        self.pos = pos
        self.vt = pos - struct.unpack_from("<i", data, pos)[0]
        self.vt_len = struct.unpack_from("<H", data, self.vt)[0]

    def _field(self, i):
        o = 4 + 2 * i
        return struct.unpack_from("<H", self.d, self.vt + o)[0] if o < self.vt_len else 0

    def scalar(self, i, fmt, default=0):
        o = self._field(i)
        return struct.unpack_from("<" + fmt, self.d, self.pos + o)[0] if o else default

    def _target(self, i):
        o = self._field(i)
        if not o:
            return None
        p = self.pos + o
        return p + struct.unpack_from("<I", self.d, p)[0]

    def table(self, i):
        p = self._target(i)
        return Table(self.d, p) if p is not None else None

    def _vector(self, i):
        p = self._target(i)
        if p is None:
            return 0, 0
        return struct.unpack_from("<I", self.d, p)[0], p + 4

    def tables(self, i):
        n, p = self._vector(i)
        out = []
        for k in range(n):
            q = p + 4 * k
            out.append(Table(self.d, q + struct.unpack_from("<I", self.d, q)[0]))
        return out

    def ints(self, i):
        n, p = self._vector(i)
        return list(struct.unpack_from("<%di" % n, self.d, p)) if n else []

    def raw(self, i):
        n, p = self._vector(i)
        return self.d[p:p + n]

    def string(self, i):
        return self.raw(i).decode() if self._field(i) else None


class Op:
    def __init__(self, code, custom, inputs, outputs, options, custom_options):
        self.code, self.custom = code, custom
        self.inputs, self.outputs = inputs, outputs
        self.options, self.custom_options = options, custom_options


def read_model(data):
    if len(data) != MODEL_SIZE or hashlib.sha256(data).hexdigest() != MODEL_SHA256:
        sys.exit("person model: not the pinned file (size %d, sha256 %s)" %
                 (len(data), hashlib.sha256(data).hexdigest()))
    if data[4:8] != b"TFL3":
        sys.exit("person model: not a TFLite file")
    model = Table(data, struct.unpack_from("<I", data, 0)[0])
    codes = []
    for c in model.tables(1):
        codes.append((max(c.scalar(0, "b"), c.scalar(3, "i")), c.string(1)))
    subgraphs = model.tables(2)
    if len(subgraphs) != 1:
        sys.exit("person model: expected one subgraph")
    graph = subgraphs[0]
    buffers = [b.raw(0) for b in model.tables(4)]

    tensors = []
    for t in graph.tables(0):
        kind = t.scalar(1, "b")
        raw = buffers[t.scalar(2, "I")]
        value = None
        if raw:
            dtype = {FLOAT32: "<f4", FLOAT16: "<f2", INT32: "<i4"}[kind]
            value = np.frombuffer(raw, dtype=dtype).reshape(t.ints(0))
        tensors.append({"name": t.string(3), "shape": t.ints(0), "value": value})

    ops = []
    for o in graph.tables(3):
        code, custom = codes[o.scalar(0, "I")]
        ops.append(Op(code, custom, o.ints(1), o.ints(2), o.table(4), o.raw(5)))
    return tensors, ops, graph.ints(1), graph.ints(2)


def conv_options(op):
    """(padding, stride_h, stride_w, group) of a convolution, its fused activation checked."""
    o = op.options
    if op.code == CONV_2D:
        pad, sw, sh, act = o.scalar(0, "b"), o.scalar(1, "i"), o.scalar(2, "i"), o.scalar(3, "b")
        dil = (o.scalar(4, "i", 1), o.scalar(5, "i", 1))
    else:
        pad, sw, sh = o.scalar(0, "b"), o.scalar(1, "i"), o.scalar(2, "i")
        if o.scalar(3, "i", 1) != 1:
            sys.exit("person model: depth multiplier other than 1")
        act, dil = o.scalar(4, "b"), (o.scalar(5, "i", 1), o.scalar(6, "i", 1))
    if act != 0 or dil != (1, 1):
        sys.exit("person model: fused activation or dilation is not handled")
    return pad, sh, sw


def same_pads(size, kernel, stride):
    """TensorFlow's SAME: the odd pixel of padding goes after."""
    out = -(-size // stride)
    total = max((out - 1) * stride + kernel - size, 0)
    return total // 2, total - total // 2


def weights(tensors, producer, k):
    """The fp32 weights behind tensor k, through its DEQUANTIZE if it has one."""
    if k in producer:
        k = producer[k]
    v = tensors[k]["value"]
    if v is None:
        sys.exit("person model: weights without data: %s" % tensors[k]["name"])
    return v.astype(np.float32)


def transpose_conv_options(op):
    pad, sw, sh = struct.unpack("<3i", op.custom_options[:12])
    if pad != 1:  # SAME
        sys.exit("person model: transposed convolution padding %d" % pad)
    return sh, sw


# --- ONNX -----------------------------------------------------------------------------------

def to_onnx(tensors, ops, inputs, outputs, out_path):
    import onnx
    from onnx import TensorProto, helper, numpy_helper

    producer = {op.outputs[0]: op.inputs[0] for op in ops if op.code == DEQUANTIZE}
    names = {}
    nodes, inits = [], []

    def name(k):
        return names.get(k, "t%d" % k)

    def init(label, array):
        inits.append(numpy_helper.from_array(np.ascontiguousarray(array, np.float32), label))
        return label

    names[inputs[0]] = "pixel_values"
    names[outputs[0]] = "alphas"
    for i, op in enumerate(ops):
        if op.code == DEQUANTIZE:
            continue
        x = name(op.inputs[0])
        y = name(op.outputs[0])
        if op.code in (CONV_2D, DEPTHWISE_CONV_2D):
            pad, sh, sw = conv_options(op)
            w = weights(tensors, producer, op.inputs[1])
            b = weights(tensors, producer, op.inputs[2])
            if op.code == CONV_2D:
                w = w.transpose(0, 3, 1, 2)  # OHWI -> OIHW
                group = 1
            else:
                w = w.transpose(3, 0, 1, 2)  # 1HWC -> C1HW
                group = w.shape[0]
            kh, kw = w.shape[2], w.shape[3]
            h, wd = tensors[op.inputs[0]]["shape"][1:3]
            if pad == SAME:
                (t, bt), (l, r) = same_pads(h, kh, sh), same_pads(wd, kw, sw)
            else:
                t = bt = l = r = 0
            nodes.append(helper.make_node(
                "Conv", [x, init("w%d" % i, w), init("b%d" % i, b)], [y],
                kernel_shape=[kh, kw], strides=[sh, sw], pads=[t, l, bt, r], group=group))
        elif op.code == CUSTOM and op.custom == "Convolution2DTransposeBias":
            sh, sw = transpose_conv_options(op)
            w = weights(tensors, producer, op.inputs[1]).transpose(3, 0, 1, 2)  # OHWI -> IOHW
            b = weights(tensors, producer, op.inputs[2])
            kh, kw = w.shape[2], w.shape[3]
            h, wd = tensors[op.inputs[0]]["shape"][1:3]
            (t, bt), (l, r) = same_pads(h * sh, kh, sh), same_pads(wd * sw, kw, sw)
            nodes.append(helper.make_node(
                "ConvTranspose", [x, init("w%d" % i, w), init("b%d" % i, b)], [y],
                kernel_shape=[kh, kw], strides=[sh, sw], pads=[t, l, bt, r]))
        elif op.code == AVERAGE_POOL_2D:
            o = op.options
            h, wd = tensors[op.inputs[0]]["shape"][1:3]
            if (o.scalar(4, "i"), o.scalar(3, "i")) != (h, wd) or o.scalar(5, "b") != 0:
                sys.exit("person model: only a whole-picture average pool is handled")
            nodes.append(helper.make_node("GlobalAveragePool", [x], [y]))
        elif op.code == RESIZE_BILINEAR:
            o = op.options
            if o.scalar(2, "B") or not o.scalar(3, "B"):
                sys.exit("person model: only half-pixel bilinear resizing is handled")
            h, wd = tensors[op.inputs[0]]["shape"][1:3]
            oh, ow = tensors[op.outputs[0]]["shape"][1:3]
            scales = np.array([1, 1, oh / h, ow / wd], np.float32)
            nodes.append(helper.make_node(
                "Resize", [x, init("roi%d" % i, np.zeros(0)), init("scales%d" % i, scales)], [y],
                mode="linear", coordinate_transformation_mode="half_pixel"))
        elif op.code in (ADD, MUL):
            if op.options is not None and op.options.scalar(0, "b") != 0:
                sys.exit("person model: fused activation on an add or multiply")
            nodes.append(helper.make_node("Add" if op.code == ADD else "Mul",
                                          [x, name(op.inputs[1])], [y]))
        elif op.code in (RELU, LOGISTIC, HARD_SWISH):
            kind = {RELU: "Relu", LOGISTIC: "Sigmoid", HARD_SWISH: "HardSwish"}[op.code]
            nodes.append(helper.make_node(kind, [x], [y]))
        else:
            sys.exit("person model: operator %d (%s) is not handled" % (op.code, op.custom))

    graph = helper.make_graph(
        nodes, "person",
        [helper.make_tensor_value_info("pixel_values", TensorProto.FLOAT, [1, 3, 256, 256])],
        [helper.make_tensor_value_info("alphas", TensorProto.FLOAT, [1, 1, 256, 256])],
        initializer=inits)
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 14)])
    model.ir_version = 7
    onnx.checker.check_model(model)
    onnx.save(model, out_path)


# --- numpy run of the TFLite graph ----------------------------------------------------------

def picture_input(path):
    """1x256x256x3 RGB in 0..1 from the pixels at y * H / 256, x * W / 256."""
    from skimage import io

    img = io.imread(path)
    h, w = img.shape[:2]
    ys = np.minimum(np.arange(256) * h // 256, h - 1)
    xs = np.minimum(np.arange(256) * w // 256, w - 1)
    rgb = img[ys][:, xs, :3].astype(np.float32) / np.float32(255)
    return rgb[None].astype(np.float64)


def np_conv(x, w, b, stride, pads, depthwise):
    """x NHWC; w OHWI (conv) or 1HWC (depthwise); pads ((top, bottom), (left, right))."""
    sh, sw = stride
    kh, kw = w.shape[1], w.shape[2]
    xp = np.pad(x, ((0, 0), pads[0], pads[1], (0, 0)))
    oh = (xp.shape[1] - kh) // sh + 1
    ow = (xp.shape[2] - kw) // sw + 1
    out = np.zeros((x.shape[0], oh, ow, w.shape[0] if not depthwise else x.shape[3]))
    for ky in range(kh):
        for kx in range(kw):
            patch = xp[:, ky:ky + sh * (oh - 1) + 1:sh, kx:kx + sw * (ow - 1) + 1:sw, :]
            if depthwise:
                out += patch * w[0, ky, kx, :]
            else:
                out += patch @ w[:, ky, kx, :].T
    return out + b


def np_resize_half_pixel(x, oh, ow):
    def axis(n_out, n_in):
        s = (np.arange(n_out) + 0.5) * (n_in / n_out) - 0.5
        lo = np.maximum(np.floor(s), 0).astype(int)
        hi = np.minimum(np.ceil(s), n_in - 1).astype(int)
        return lo, hi, s - lo

    y0, y1, fy = axis(oh, x.shape[1])
    x0, x1, fx = axis(ow, x.shape[2])
    top = x[:, y0][:, :, x0] * (1 - fx)[None, None, :, None] + \
        x[:, y0][:, :, x1] * fx[None, None, :, None]
    bottom = x[:, y1][:, :, x0] * (1 - fx)[None, None, :, None] + \
        x[:, y1][:, :, x1] * fx[None, None, :, None]
    return top * (1 - fy)[None, :, None, None] + bottom * fy[None, :, None, None]


def np_transpose_conv(x, w, b, stride):
    """w OHWI; each input pixel spreads its kernel over the output, no overlap when k = s."""
    sh, sw = stride
    kh, kw = w.shape[1], w.shape[2]
    n, h, wd, _ = x.shape
    out = np.zeros((n, (h - 1) * sh + kh, (wd - 1) * sw + kw, w.shape[0]))
    for ky in range(kh):
        for kx in range(kw):
            out[:, ky:ky + sh * (h - 1) + 1:sh, kx:kx + sw * (wd - 1) + 1:sw, :] += \
                x @ w[:, ky, kx, :].T
    t, _ = same_pads(h * sh, kh, sh)
    l, _ = same_pads(wd * sw, kw, sw)
    return out[:, t:t + h * sh, l:l + wd * sw, :] + b


def run_reference(picture, tensors, ops, inputs, outputs):
    values = {inputs[0]: picture}
    for op in ops:
        if op.code == DEQUANTIZE:
            values[op.outputs[0]] = tensors[op.inputs[0]]["value"].astype(np.float64)
            continue
        x = values[op.inputs[0]]
        if op.code in (CONV_2D, DEPTHWISE_CONV_2D):
            pad, sh, sw = conv_options(op)
            w, b = values[op.inputs[1]], values[op.inputs[2]]
            kh, kw = w.shape[1], w.shape[2]
            if pad == SAME:
                pads = (same_pads(x.shape[1], kh, sh), same_pads(x.shape[2], kw, sw))
            else:
                pads = ((0, 0), (0, 0))
            y = np_conv(x, w, b, (sh, sw), pads, op.code == DEPTHWISE_CONV_2D)
        elif op.code == CUSTOM:
            y = np_transpose_conv(x, values[op.inputs[1]], values[op.inputs[2]],
                                  transpose_conv_options(op))
        elif op.code == AVERAGE_POOL_2D:
            y = x.mean(axis=(1, 2), keepdims=True)
        elif op.code == RESIZE_BILINEAR:
            oh, ow = tensors[op.outputs[0]]["shape"][1:3]
            y = np_resize_half_pixel(x, oh, ow)
        elif op.code == ADD:
            y = x + values[op.inputs[1]]
        elif op.code == MUL:
            y = x * values[op.inputs[1]]
        elif op.code == RELU:
            y = np.maximum(x, 0)
        elif op.code == LOGISTIC:
            y = np.exp(-np.logaddexp(0, -x))
        elif op.code == HARD_SWISH:
            y = x * np.clip(x + 3, 0, 6) / 6
        else:
            sys.exit("person model: operator %d is not handled" % op.code)
        if list(y.shape) != tensors[op.outputs[0]]["shape"]:
            sys.exit("person model: %s came out %s" % (tensors[op.outputs[0]]["name"], y.shape))
        values[op.outputs[0]] = y
    return values[outputs[0]].reshape(256, 256)


def main(argv):
    reference = argv[1:2] == ["--reference"]
    args = argv[2:] if reference else argv[1:]
    if len(args) != (3 if reference else 2):
        sys.exit(__doc__)
    with open(args[0], "rb") as f:
        parsed = read_model(f.read())
    if reference:
        alphas = run_reference(picture_input(args[1]), *parsed)
        alphas.astype("<f4").tofile(args[2])
    else:
        to_onnx(*parsed, args[1])


if __name__ == "__main__":
    main(sys.argv)
