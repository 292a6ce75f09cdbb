"""The parts of bench/vs_peers.py: see that script for what is measured."""
