"""Writes a tiny person network with the real model's input and output: magenta is a person.

alphas = sigmoid(20 * (red - 2 green + blue - 1)), one 1 x 1 convolution and a sigmoid, so the
segmentation's clean-up and coverage can be checked exactly without the real model.
"""
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper


def main(out_path):
    w = numpy_helper.from_array(
        np.array([20.0, -40.0, 20.0], dtype=np.float32).reshape(1, 3, 1, 1), "w")
    b = numpy_helper.from_array(np.array([-20.0], dtype=np.float32), "b")
    conv = helper.make_node("Conv", ["pixel_values", "w", "b"], ["logits"], kernel_shape=[1, 1])
    sig = helper.make_node("Sigmoid", ["logits"], ["alphas"])
    graph = helper.make_graph(
        [conv, sig], "tiny_person",
        [helper.make_tensor_value_info("pixel_values", TensorProto.FLOAT, [1, 3, 256, 256])],
        [helper.make_tensor_value_info("alphas", TensorProto.FLOAT, [1, 1, 256, 256])],
        initializer=[w, b])
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 14)])
    model.ir_version = 7
    onnx.checker.check_model(model)
    onnx.save(model, out_path)


if __name__ == "__main__":
    main(sys.argv[1])
