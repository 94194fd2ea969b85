"""Quenlor: the package that holds the Pellavo statistics module.

    import Quenlor.Pellavo as pv
    pv.Mean([1, 2, 3, 4])
"""
