"""A DX cluster of the end-to-end test's own on 127.0.0.1: writes its port to the file named
first, then for each connection asks "login: ", writes the call it is answered with to the file
named second, sends the spot lines given after them and keeps the connection open."""
import socket
import sys

port_file, call_file, *lines = sys.argv[1:]
server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
server.bind(("127.0.0.1", 0))
server.listen(4)
with open(port_file + ".tmp", "w") as f:
    f.write(str(server.getsockname()[1]))
import os

os.replace(port_file + ".tmp", port_file)
kept = []
while True:
    connection, _ = server.accept()
    connection.sendall(b"Welcome to the test node\r\nlogin: ")
    answer = b""
    while not answer.endswith(b"\n"):
        part = connection.recv(100)
        if not part:
            break
        answer += part
    with open(call_file, "a") as f:
        f.write(answer.decode(errors="replace").strip() + "\n")
    for line in lines:
        connection.sendall(line.encode() + b"\r\n")
    kept.append(connection)
